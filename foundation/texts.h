#pragma once
// The numbered text table: code refers to a text only by its number. Loaded once per language from
// the game server's text script when online, otherwise from a web file or a built-in text table.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

class Util_Texts : public Component {
public:
    struct DataString {
        std::string _text;
        Color _color = Color::White();
        float _size = 1.0f;
    };
    struct DataText {
        std::string _language;   // two-letter device language code ("en", "it")
        std::string _localfile;  // built-in resource path of the table
        std::string _remotefile;
    };
    enum class State { kIdle = 0, kDownload = 1, kWaitDownload = 2 };
    using DelegateDownloadedText = void (*)();

    static Ref<Util_Texts> getInstance() { return _instance; }
    // "No text n." and the number when there is no table or no such code.
    static std::string getText(int index);
    static std::string getText(int index, Color& color, float& size);
    // Whether the table holds the code (getText cannot tell: it gives a text for every number).
    static bool Contains(int index);
    static bool isParsed() { return _instance && _instance->_parsed; }
    // Raised after every parse.
    static inline ClassEvent<> OnDownloadedText;

    const std::string& Language() const { return _language; }
    void DownloadFromServer();
    // Waits from end of frame to end of frame until a table has been parsed.
    static Routine WaitingForCompletition(Ref<Util_Texts> texts);
    std::string ToString() const;
    static std::string toPointWithDot(int value);
    void RandomCode(int count);

    // Replaces the table with the one in `text` (the table line format); gives the entries read.
    std::size_t Parse(std::string_view text);
    std::size_t Count() const { return _codes.size(); }
    State CurrentState() const { return _state; }
    const std::vector<std::string>& Unique() const { return _unique; }

    bool _downloadTextsFromWeb = false;
    bool _downloadFromServer = false;
    std::string _defaultLanguage = "en";
    bool _forceUseDefaultLanguage = false;
    std::vector<DataText> _texts = {{"en", "texts/en.txt", ""}, {"it", "texts/it.txt", ""}};

protected:
    void Start() override;
    void Update() override;

private:
    static Routine ServerRoutine(Ref<Util_Texts> self, std::string language, int serial);
    static Routine WebRoutine(Ref<Util_Texts> self, DataText entry, int serial);
    static Routine RandomCodeRoutine(Ref<Util_Texts> self, int count);
    static Routine AddRandomCode(Ref<Util_Texts> self);
    static std::map<int, DataString> ReadTable(std::string_view text);
    void Apply(std::map<int, DataString> codes);
    const DataText* Entry() const;
    void ParseLocal();
    std::string DeviceLanguage() const;

    static inline Ref<Util_Texts> _instance;
    State _state = State::kIdle;
    std::map<int, DataString> _codes;
    std::string _language;
    bool _parsed = false;
    // Moves on with every table applied and every download started: a download whose serial has been
    // passed when it lands is dropped, so a late reply (or its fallback) never replaces a newer table.
    int _tableSerial = 0;
    std::vector<std::string> _unique;
};
