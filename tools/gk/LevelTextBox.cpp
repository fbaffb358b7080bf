// The box a puzzle's text is shown in on a playfield screen, loaded from the screen's own volume,
// so that gk level check wraps each text as the game does.
#include <memory>
#include <string>

#include "core/GKFileSource.h"
#include "tools/gk/LevelTool.h"
#include "ui/GKHotspot.h"
#include "ui/GKIEditButton.h"
#include "ui/GKInterface.h"
#include "ui/GKUiState.h"

namespace {

constexpr uint32_t kPuzzleTextField = 25007;
constexpr uint32_t kScreenSource = 8;  // the search-path priority of the screens' volumes

}  // namespace

gk::PuzzleTextBox::PuzzleTextBox() = default;

gk::PuzzleTextBox::~PuzzleTextBox() {
    if (!itf_) return;
    for (GKHotspot* h = itf_->id ? GKHotspotRemove(0, itf_->id) : nullptr; h;) {
        GKHotspot* following = h->next;
        delete h;
        h = following;
    }
    itf_->Unload();
}

bool gk::PuzzleTextBox::Load(const std::string& folder, const std::string& screen, std::string& why) {
    const std::string volume = folder + "/" + screen + ".gkv", file = screen + ".gki";
    if (!GKAddSource(volume.c_str(), kScreenSource)) {
        why = "cannot read the screen " + volume;
        return false;
    }
    itf_ = std::make_unique<GKInterface>();
    if (!itf_->Load(file.c_str(), 0) && !itf_->id) {
        why = volume + " holds no interface " + file;
        return false;
    }
    for (GKHotspot* h = GKHotspotList.tail; h && !field_; h = h->prev)
        if (h->Priority() == itf_->id && h->id == kPuzzleTextField) field_ = dynamic_cast<GKIEditButton*>(h);
    if (!field_) {
        why = file + " has no text field " + std::to_string(kPuzzleTextField);
        return false;
    }
    name_ = file;
    return true;
}

std::string gk::PuzzleTextBox::Fault(const char* text) {
    field_->SetText(text, gk::kPuzzleTextLimit);
    const int32_t lines = field_->GetLineCount(), shown = field_->GetVisibleLines();
    if (lines <= shown) return "";
    return "the text wraps to " + std::to_string(lines) + " lines in the text box of " + name_ +
           ", which shows " + std::to_string(shown);
}
