#pragma once
// The remembered password for the hall's automatic logon, kept only in sealed form under "_pass".
// The registration and the login form both go through here.
#include <optional>
#include <string>

class KOTRIL_RememberedAccount {
public:
    // Seals the password with the per-install key and stores it (the caller saves the preferences).
    static void StorePassword(const std::string& pass);
    // The password, or nothing when none is stored or it cannot be opened with this install's key.
    static std::optional<std::string> ReadPassword();
    static void ForgetPassword();
};
