/*
 * Waits until the texts are parsed, requests the news document, writes its items into the prepared
 * entries and sizes the scroll area. Start runs Load, which calls Fill before MeasureScroll
 * because the length is measured on the entries Fill has shown. Close hides the window first and
 * then raises OnClose, which is static and so shared by all instances.
 */
#include "hall/news.h"

#include <memory>

#include "foundation/texts.h"
#include "foundation/ui_scrollable_area.h"
#include "foundation/urls.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/formats/xml.h"
#include "platform/toolkit/text_mesh.h"
#include "server/hall_request.h"

const std::array<Vector3, 8> KOTRIL_News::boxExtents = UIScrollableArea::boxExtents;

void KOTRIL_News::Close() {
    GetGameObject()->SetActive(false);
    OnClose.Raise();
}

void KOTRIL_News::Start() {
    StartRoutine(Load(Ref<KOTRIL_News>(this)));
}

Routine KOTRIL_News::Load(Ref<KOTRIL_News> self) {
    while (!Util_Texts::isParsed()) co_await EndOfFrame();
    auto reply = std::make_shared<RequestReply>();
    co_await KOTRIL_HallRequest::Get(KOTRIL_Urls::kNewsUrl, reply);
    // The window may be destroyed while the request runs, so self is tested before the reply is
    // used.
    if (!self || reply->error) co_return;
    // A file that stops the load keeps the entries written so far: they scroll as far as they reach.
    self->Fill(reply->text);
    self->MeasureScroll();
}

namespace {
TextMesh* Label(GameObject* entry, std::size_t index) {
    GameObject* texts = entry->Find("Texts");
    GameObject* label = texts && index < texts->ChildCount() ? texts->GetChild(index) : nullptr;
    return label ? label->GetComponent<TextMesh>() : nullptr;
}
}  // namespace

bool KOTRIL_News::Fill(const std::string& text) {
    std::string error;
    const auto doc = XmlDocument::Parse(text, &error);
    if (!doc) {
        Log::Warning("news: not XML: " + error);
        return false;
    }
    std::size_t i = 0;
    for (pugi::xml_node item : doc->Root().children("news")) {
        const std::optional<std::string> date = XmlAttr::Text(item, "data");
        if (!date) {
            Log::Warning("news: item " + std::to_string(i) + " has no date");
            return false;
        }
        // The index i is the item's zero-based place: with three entries, the item at i = 3 stops
        // the load. An unset slot stops it too.
        if (i >= _elements.size() || !_elements[i]) {
            Log::Warning("news: more items than entries (" + std::to_string(_elements.size()) + ")");
            return false;
        }
        // Later sources override earlier ones: element content, then the text attribute, then a
        // readable code looked up in the texts. An unreadable code is logged and leaves the body
        // as it was.
        std::string body = item.text().get();
        if (const auto attribute = XmlAttr::Text(item, "text")) body = *attribute;
        const Parsed<int> code = XmlAttr::Int(item, "code");
        if (code.Ok())
            body = Util_Texts::getText(code.value);
        else if (code.status != ParseStatus::kMissing)
            Log::Warning("news: code of item " + std::to_string(i) + " is " + ParseStatusName(code.status));
        GameObject* entry = _elements[i].Get();
        if (TextMesh* label = Label(entry, 0)) label->SetText(*date);
        if (TextMesh* label = Label(entry, 1)) label->SetText(body);
        entry->SetActive(true);
        if (_locStart) entry->SetParent(_locStart.Get(), false);
        // Set after the reparenting, so the offset counts from _locStart when there is one: item 2
        // sits at y = -3.
        entry->transform.SetLocalPosition({0, -1.5f * static_cast<float>(i), 0});
        ++i;
    }
    return true;
}

void KOTRIL_News::MeasureScroll() {
    // Adds 2 percent to the measured length: 10 becomes 10.2.
    if (UIScrollableArea* area = _scrollArea.Get()) area->ContentLength(area->MeasureContentLength() * 1.02f);
}
