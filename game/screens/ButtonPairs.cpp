/*
 * Makes two buttons light up together: pairing records each id as the other's partner and installs
 * PairTick as the message callback of both. On each message PairTick sets or clears the partner's
 * highlight flag and push-button phase, then passes the message on to the button's own handler.
 */
#include "game/screens/ButtonPairs.h"

#include <map>

#include "core/GKInputState.h"
#include "game/Screens.h"
#include "ui/GKHotspot.h"
#include "ui/GKIPushButton.h"

namespace {

// Hotspot flag bit used to mark a partner as lit.
constexpr uint32_t kPartnerHighlight = 0x400;

// Partners by button id; a pair's ids belong to its dialog alone.
std::map<uint32_t, uint32_t>& Partners() {
    // Keyed both ways, so either button finds the other; pairing an id again replaces its partner.
    static std::map<uint32_t, uint32_t> partners;
    return partners;
}

uint32_t PairTick(GKHotspot* hotspot, uint32_t message) {
    // The partner is lit only while the pointer is inside and the left button is not held, so a
    // press in progress clears it.
    const bool over = message == GKHM_INSIDE && !(GKInputState.left & GKButtonDown);
    const auto found = Partners().find(hotspot->id);
    // The partner is looked up each time, so one not present in the current interface is skipped.
    if (GKHotspot* partner = found == Partners().end() ? nullptr : GKHotspotFind(found->second, 0)) {
        if (over)
            partner->AddFlags(kPartnerHighlight);
        else
            partner->RemoveFlags(kPartnerHighlight);
        if (auto* button = dynamic_cast<GKIPushButton*>(partner)) {
            button->phase = over ? kPhaseHighlight : kPhaseNormal;
            // A push-button partner also shows its highlight or normal frame, not just the flag.
            button->UpdateFrame(over);
        }
        partner->redrawCount = 1;
    }
    // The button's own handling still runs and its result is returned, so pairing only adds the
    // partner's highlight.
    return hotspot->HandleMessage(message);
}

}  // namespace

void PairButtonsForHighlight(uint32_t first, uint32_t second) {
    Partners()[first] = second;
    Partners()[second] = first;
    for (uint32_t id : {first, second})
        if (GKHotspot* h = GKHotspotFind(id, 0)) h->messageCallback = PairTick;
}
