/*
 * Keeps one process-wide list of step requests in arrival order; taking it swaps it out, leaving
 * it empty.
 */
#include "game/FrontEndSteps.h"

namespace {

std::vector<std::string> requests;

}  // namespace

void RecordStepRequest(const std::string& request) { requests.push_back(request); }

std::vector<std::string> TakeStepRequests() {
    std::vector<std::string> taken;
    taken.swap(requests);
    return taken;
}

void ResetStepRequests() { requests.clear(); }
