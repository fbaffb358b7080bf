#pragma once
#include <string>
#include <vector>

// The record of the steps the screens ask for, so that tests read the screens' requests in order.

// Records a request of a step ("Name arg arg").
void RecordStepRequest(const std::string& request);
// The requests recorded since the last call, oldest first; the record is emptied.
std::vector<std::string> TakeStepRequests();
void ResetStepRequests();
