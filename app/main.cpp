#include <cstdio>

int main() {
    std::puts("kotril");
    return 0;
}
