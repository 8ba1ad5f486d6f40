#pragma once
// A new-content mark: a dot on a hall button that lights when the makers have published a date later than
// the one the mark stored the last time. KOTRIL_Notifica watches the new-cards date file, KOTRIL_NotificaNews
// the news one. Dates are read and written without the device's culture: the record holds
// "yyyy-MM-dd HH:mm:ss"; a published file may hold an ISO date, with or without a time, or "dd.MM.yyyy".
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class KOTRIL_Notifica : public Component {
public:
    static constexpr const char* kDefaultFile = "_notifica.bin";

    CallbackList _onNews;
    std::string _file = kDefaultFile;
    std::string _url;
    DateTime _timeToWrite;
    bool _manualDisable = false;
    DateTime nulltime;
    DateTime result;

    // Writes the published date read at start into the record (the hall calls it when the news opens);
    // called while the date is still on its way, it stores that date once it comes, and the mark stays dark.
    void Save();
    // Shows the first child, if any, and raises _onNews.
    void ShowNotify();

    // The date of a published file or of a record; none for anything else.
    static std::optional<DateTime> ParseDate(std::string_view text);
    static std::string DateText(const DateTime& date);
    // Strictly later.
    static bool Later(const DateTime& a, const DateTime& b);

protected:
    virtual void OnAwake() {}
    void Awake() override;
    void Start() override;

private:
    static Routine __getNotify(Ref<KOTRIL_Notifica> self);
    static Routine __notify(Ref<KOTRIL_Notifica> self);
    // The stored date; none when there is no record, or one that does not read as a date.
    std::optional<DateTime> ReadRecord() const;
    void WriteRecord(const DateTime& date) const;

    bool _savedBeforeTheDate = false;  // Save came while the published date was still on its way
};

class KOTRIL_NotificaNews : public KOTRIL_Notifica {
protected:
    void OnAwake() override;
};
