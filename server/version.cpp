/*
 * Copies a text resource onto the object's text mesh once at start; without a mesh it does
 * nothing, and a missing text leaves the mesh unchanged.
 */
#include "server/version.h"

#include "platform/engine/log.h"
#include "platform/formats/resources.h"
#include "platform/toolkit/text_mesh.h"

void KOTRIL_Version::Start() {
    TextMesh* mesh = GetComponent<TextMesh>();
    if (mesh == nullptr) return;
    const auto text = Resources::LoadText(_text);
    if (!text) {
        Log::Warning("KOTRIL_Version: no version text " + _text);
        return;
    }
    mesh->SetText(*text);
}
