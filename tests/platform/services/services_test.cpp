// Web pages, device language, analytics, the store and advert stand-ins.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/engine.h"
#include "platform/headless/headless_driver.h"
#include "platform/services/adverts.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/service_log.h"
#include "platform/services/store.h"
#include "platform/services/web_page.h"
#include "support/temp_dir.h"

namespace {

// Collects the text of service log lines while it is in scope. The sink holds a pointer to this
// object, so the destructor has to take it out before lines is gone, and the object must stay
// where it was built.
struct ServiceLines {
    std::vector<std::string> lines;
    ServiceLines() {
        SetServiceLogSink([this](ServiceLogLevel, const std::string& text) { lines.push_back(text); });
    }
    ~ServiceLines() { SetServiceLogSink(nullptr); }
};

TEST(WebPage, OnlyWebAddressesAreAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.invalid/terms", true},
        {"http://example.invalid", true},
        {"HTTPS://EXAMPLE.INVALID/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.invalid", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"ftp://example.invalid", false},
        {"https://example.invalid/a b", false},
        {"https://example.invalid/\n", false},
        {"", false},
        {"example.invalid", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WebPage::IsAllowed(c.url), c.allowed) << c.url;
}

TEST(WebPage, OpenerGetsTheAddressAsOneArgumentAndHeadlessOnlyLogs) {
    ScopedTempDir dir("web_page");
    auto script = dir / "opener.sh";
    auto out = dir / "args.txt";
    // The script writes its argument count and then each argument, all followed by a bar, because
    // printf repeats its format until the arguments run out. One untouched address therefore gives
    // "1|address|", while an address split at some character would give a higher count and more
    // bars.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << "'\n";
    ::chmod(script.c_str(), 0700);

    ServiceLines log;
    WebPage::SetHeadless(false);
    WebPage::SetOpener(script.string());
    // Holds characters that a shell would act on: a command substitution, a semicolon, backquotes,
    // an ampersand and quotes. They reach the script unchanged only if no shell parses the address
    // on the way.
    const std::string url = "https://example.invalid/?q=$(touch%20x);`id`&a='b'";
    EXPECT_TRUE(WebPage::Open(url));
    EXPECT_FALSE(WebPage::Open("file:///etc/passwd"));
    // The script writes its output from a process of its own, so the children are collected before
    // the file is read.
    WebPage::ReapChildren(true);
    std::ifstream in(out);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args, "1|" + url + "|");

    WebPage::SetHeadless(true);
    // With the earlier output gone, a file found here later could only come from the opener having
    // run again.
    std::filesystem::remove(out);
    EXPECT_TRUE(WebPage::Open("https://example.invalid/headless"));
    WebPage::ReapChildren(true);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(log.lines.back(), "WebPage: open https://example.invalid/headless");

    // Opener, headless choice and opened addresses are static and outlive this test, so they are
    // put back for the tests that follow.
    WebPage::SetOpener("xdg-open");
    WebPage::SetHeadless(std::nullopt);
    WebPage::ClearOpened();
}

TEST(Device, LanguageFromSettingOrEnvironment) {
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {
        {"it_IT.UTF-8", "it"}, {"en_US", "en"}, {"pt-BR", "pt"}, {"de", "de"}, {"it:en", "it"}, {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""}, {"", ""},        {"x", ""},
    };
    // The code is the part before the first separator, whether that is '_', '-', '.' or ':', so
    // "pt-BR" gives "pt" and "it:en" gives "it". "C" and "POSIX" name no language, and a single
    // letter is too short to be a code; these give an empty string.
    for (const Case& c : cases) EXPECT_EQ(Device::CodeFromLocaleName(c.name), c.code) << c.name;

    // The environment belongs to the whole process and the machine running the tests may have its
    // own language set, so the four variables are saved and cleared first. An entry left empty
    // here is put back at the end by unsetting its variable.
    std::string saved[4];
    const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 4; ++i) {
        if (const char* v = std::getenv(vars[i])) saved[i] = v;
        ::unsetenv(vars[i]);
    }
    // With none of the four variables set, English is the fallback.
    EXPECT_EQ(Device::LanguageCode(), "en");
    ::setenv("LANG", "it_IT.UTF-8", 1);
    EXPECT_EQ(Device::LanguageCode(), "it");
    ::setenv("LC_ALL", "C", 1);  // names no language: the next one counts
    EXPECT_EQ(Device::LanguageCode(), "it");
    // The override comes before the environment, where LANG still names Italian.
    Device::SetLanguageOverride("en");
    EXPECT_EQ(Device::LanguageCode(), "en");
    Device::SetLanguageOverride("");
    for (int i = 0; i < 4; ++i) {
        if (saved[i].empty()) {
            ::unsetenv(vars[i]);
        } else {
            ::setenv(vars[i], saved[i].c_str(), 1);
        }
    }
}

TEST(Device, QuitAsksTheFrameLoopToEnd) {
    int calls = 0;
    // The handler refers to the local counter, so it is removed again before the test returns.
    Device::SetQuitHandler([&] { ++calls; });
    Device::Quit();
    EXPECT_TRUE(Engine::QuitRequested());
    EXPECT_EQ(calls, 1);
    Device::SetQuitHandler(nullptr);
    // The quit request is static; left standing, it would still be there for the next test that
    // runs the frame loop.
    Engine::Reset();
    EXPECT_FALSE(Engine::QuitRequested());
}

TEST(Analytics, EventsBecomeLogLinesWithoutTheKey) {
    ServiceLines log;
    Analytics::Start("ABCDEFGHIJ0123456789");
    Analytics::LogEvent("IAPCompleted", {{"product", "bag.coins.small"}});
    ASSERT_EQ(log.lines.size(), 2u);
    // Searches for the first ten characters only, so a log line with a shortened key would fail as
    // well as one with the whole key.
    EXPECT_EQ(log.lines[0].find("ABCDEFGHIJ"), std::string::npos);
    EXPECT_EQ(log.lines[1], "Analytics: event IAPCompleted product=bag.coins.small");
    Analytics::Reset();
}

// Writes each callback down as one line of text, so that a single comparison of events checks what
// was reported and in which order. The complete field is the answer given to ProcessPurchase: true
// lets the store consume the purchase, false leaves it pending.
struct RecordingListener : StoreListener {
    std::vector<std::string> events;
    bool complete = true;
    void OnInitialized() override { events.push_back("initialized"); }
    void OnInitializeFailed(StoreInitFailure r) override {
        events.push_back(std::string("init failed ") + StoreInitFailureName(r));
    }
    void OnPurchaseFailed(const StoreProduct& p, StorePurchaseFailure r) override {
        events.push_back("failed " + p.id + " " + StorePurchaseFailureName(r));
    }
    bool ProcessPurchase(const StoreProduct& p) override {
        events.push_back("purchased " + p.id);
        return complete;
    }
    void OnRestoreFinished(bool ok) override { events.push_back(ok ? "restored" : "restore failed"); }
};

TEST(LocalStore, AnswersPurchasesAsConfigured) {
    LocalStore::Config config = LocalStore::DefaultConfig();
    // Each product stands for one outcome: big and heavy fail with a set reason, medium is in the
    // catalogue but unavailable, small succeeds, and "unknown" is asked for without being in the
    // catalogue.
    config.failures["bag.coins.big"] = StorePurchaseFailure::kUserCancelled;
    config.failures["bag.coins.heavy"] = StorePurchaseFailure::kPaymentDeclined;
    config.catalogue["bag.coins.medium"].available = false;
    LocalStore store(config);
    RecordingListener listener;
    ServiceLines log;

    // No listener is known yet, but the failure is kept and delivered by the first Poll, ahead of
    // "initialized".
    store.Purchase("bag.coins.small");  // before initialisation
    store.Initialize({"bag.coins.small", "bag.coins.medium", "bag.coins.big", "bag.coins.heavy", "unknown"},
                     &listener);
    EXPECT_TRUE(listener.events.empty());  // answers come later, never from inside the call
    store.Poll();
    ASSERT_TRUE(store.IsInitialized());
    // The product missing from the catalogue is listed too, marked as unavailable, which makes
    // five instead of four.
    ASSERT_EQ(store.Products().size(), 5u);
    EXPECT_EQ(store.Products()[0].title, "Small bag of coins (500)");
    EXPECT_EQ(store.Products()[0].currencyCode, "EUR");
    EXPECT_FALSE(store.Product("unknown")->available);

    for (const char* id :
         {"bag.coins.small", "bag.coins.medium", "bag.coins.big", "bag.coins.heavy", "unknown"}) {
        store.Purchase(id);
    }
    // Restore is answered in its turn, after the five purchases asked for before it.
    store.Restore();
    store.Poll();
    EXPECT_EQ(
        listener.events,
        (std::vector<std::string>{
            "failed bag.coins.small NotInitialized", "initialized", "purchased bag.coins.small",
            "failed bag.coins.medium ProductUnavailable", "failed bag.coins.big UserCancelled",
            "failed bag.coins.heavy PaymentDeclined", "failed unknown ProductUnavailable", "restored"}));
    // Only a purchase that the listener accepted is consumed; the four failed ones leave no trace
    // here.
    EXPECT_EQ(store.Consumed(), std::vector<std::string>{"bag.coins.small"});

    // A purchase left pending comes back at the next initialisation.
    listener.events.clear();
    // The listener now refuses to finish the purchase, so it is delivered but not consumed. The
    // next Initialize delivers it a second time, after "initialized", and this time it is
    // accepted. That gives three events, and Consumed grows from one entry to two.
    listener.complete = false;
    store.Purchase("bag.coins.small");
    store.Poll();
    listener.complete = true;
    store.Initialize({"bag.coins.small"}, &listener);
    store.Poll();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"purchased bag.coins.small", "initialized",
                                                         "purchased bag.coins.small"}));
    EXPECT_EQ(store.Consumed().size(), 2u);

    // A removed listener hears nothing.
    store.RemoveListener(&listener);
    store.Purchase("bag.coins.small");
    store.Poll();
    // Still the three events from before, although a purchase was made and polled after the
    // listener was removed.
    EXPECT_EQ(listener.events.size(), 3u);
}

// Covers the two ways to fail: a reason set in the configuration, and a plain Config, which unlike
// DefaultConfig() offers none of the products asked for. Both stores share one listener, so the
// order of the two events is the order of the two Poll calls, not only that of the Initialize
// calls.
TEST(LocalStore, InitialisationFailures) {
    RecordingListener listener;
    ServiceLines log;
    LocalStore::Config unavailable;
    unavailable.initFailure = StoreInitFailure::kAppNotKnown;
    LocalStore refusing(unavailable);
    refusing.Initialize({"bag.coins.small"}, &listener);
    LocalStore empty(LocalStore::Config{});
    empty.Initialize({"bag.coins.small"}, &listener);
    refusing.Poll();
    empty.Poll();
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"init failed AppNotKnown", "init failed NoProductsAvailable"}));
    EXPECT_FALSE(refusing.IsInitialized());
    EXPECT_FALSE(empty.IsInitialized());
}

// Follows an advert from creation to closing with a presenter that merely keeps what it is given,
// so the test itself plays the part of the panel. Loading is answered by Adverts::Poll and not
// inside Load, while Show reaches the presenter at once.
TEST(Adverts, InterstitialLifecycle) {
    ServiceLines log;
    Adverts::Reset();
    Adverts::Initialize("app");
    std::vector<std::string> reports;
    std::shared_ptr<Interstitial> presented;
    Adverts::SetPresenter([&](std::shared_ptr<Interstitial> ad) { presented = ad; });

    auto ad = Adverts::CreateInterstitial("unit");
    ad->onLoaded = [&] { reports.push_back("loaded"); };
    ad->onFailedToLoad = [&](const std::string& e) { reports.push_back("failed " + e); };
    ad->onOpened = [&] { reports.push_back("opened"); };
    ad->onClosed = [&] { reports.push_back("closed"); };
    ad->Show();  // not loaded: nothing
    EXPECT_FALSE(presented);
    ad->Load();
    EXPECT_FALSE(ad->IsLoaded());
    Adverts::Poll();
    EXPECT_TRUE(ad->IsLoaded());
    ad->Show();
    // The presenter receives the same object that was shown, and that object counts as showing
    // until it is closed.
    EXPECT_EQ(presented, ad);
    EXPECT_EQ(Adverts::Showing(), ad);
    Adverts::Poll();
    presented->Close();  // the panel's touch
    EXPECT_EQ(Adverts::Showing(), nullptr);
    EXPECT_EQ(reports, (std::vector<std::string>{"loaded", "opened", "closed"}));

    Adverts::SetLoadsSucceed(false);
    auto second = Adverts::CreateInterstitial("unit");
    // The callback is copied from the first advert, so the failure lands in the same reports list.
    second->onFailedToLoad = ad->onFailedToLoad;
    second->Load();
    Adverts::Poll();
    EXPECT_EQ(second->GetState(), Interstitial::State::kFailed);
    EXPECT_EQ(reports.back(), "failed No fill");
    second->Destroy();
    ad.reset();
    Adverts::Poll();
    Adverts::Reset();
}

}  // namespace

namespace {

TEST(Adverts, DefaultPanelClosesOnATouch) {
    HeadlessDriver driver;
    Adverts::Reset();
    // Without a presenter of its own the test gets the built-in panel, which appears in the scene
    // as "InterstitialPanel" and can be touched through the driver.
    Adverts::SetPresenter(nullptr);
    bool closed = false;
    auto ad = Adverts::CreateInterstitial("unit");
    ad->onClosed = [&] { closed = true; };
    ad->Load();
    driver.Step();
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    driver.Step();
    ASSERT_TRUE(driver.IsActive("InterstitialPanel/veil"));
    // Press and release fall in separate frames, so that the touch is seen as a full press
    // followed by a release. Two more frames then pass before both the close report and the
    // panel's removal are checked.
    ASSERT_TRUE(driver.PressOn("InterstitialPanel/veil"));
    driver.Step();
    ASSERT_TRUE(driver.ReleaseOn("InterstitialPanel/veil"));
    driver.Step(2);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ad->GetState(), Interstitial::State::kClosed);
    EXPECT_FALSE(driver.Exists("InterstitialPanel"));

    // A panel whose advert is destroyed goes too.
    ad->Load();
    driver.Step();
    ad->Show();
    driver.Step();
    ASSERT_TRUE(driver.Exists("InterstitialPanel"));
    // The closed advert was loaded and shown a second time. Dropping the test's handle must now be
    // enough to remove the panel, which works only if neither the panel nor Adverts keeps the
    // advert alive.
    ad.reset();
    driver.Step(2);
    EXPECT_FALSE(driver.Exists("InterstitialPanel"));
    Adverts::Reset();
}

}  // namespace
