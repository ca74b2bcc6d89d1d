#include "core/node_jump.h"

#include "core/info_loader.h"
#include "platform/document_view.h"
#include "platform/main_surface.h"

namespace quillet {

void HideBox(Engine& e) {
    e.surface.PlaceBlind(e.view.Geometry());
    e.surface.SetBlindVisible(true);
}

void ShowBox(Engine& e) { e.surface.SetBlindVisible(false); }

bool NamesCurrentDocument(const std::string& filePart, const std::string& current) {
    if (current.empty()) return false;
    for (const std::string& name : LoaderNames(filePart)) {
        if (name == current) return true;
    }
    return false;
}

int32_t GetNode(Engine& e, const std::string& Node) {
    DocumentState& d = *e.doc;
    for (int i = 0; i <= d.LastNode; ++i) {
        if (d.NodeNames[static_cast<size_t>(i)] == Node) return d.NodePos[static_cast<size_t>(i)];
    }
    return 0;
}

void GoToNode(Engine&, const std::string&, int16_t) {}

}  // namespace quillet
