#pragma once
// The objects a find mission asks for: families and names by text number, drawn at random, and the
// pictures of each family. Indices come from draws and from stored records, so every lookup is checked.
#include <array>
#include <string>
#include <vector>

class KOTRIL_DungeonMissionObjects {
public:
    static constexpr std::array<int, 11> Type = {31014, 31015, 31016, 31017, 31018, 31019,
                                                 31020, 31021, 31022, 31023, 31024};
    static constexpr std::array<int, 11> Count = {10, 10, 6, 10, 8, 10, 3, 8, 6, 5, 5};
    static constexpr int kFirstName = 32001;
    static constexpr int kNameCount = 50;

    // A family index, 0 to 9 in practice.
    static int GetObjectType();
    // A name index, 0 to 48 in practice.
    static int GetObjectName();
    // A picture index, 0 or 1 in practice; the family is not consulted.
    static int GetObjectIndexByType(int type);

    // The text numbers of a family and a name; -1 (a missing text) with a warning out of range.
    static int TypeText(int type);
    static int NameText(int name);

    // The built-in picture names of each family, in family order.
    static const std::vector<std::vector<std::string>>& Pictures();
};
