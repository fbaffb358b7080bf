#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/GKVolume.h"

namespace gk {

// One member of a volume as the file says it is.
struct VolumeListing {
    std::string name;
    uint32_t hash = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Reads a volume's header and every member record in table order; on a problem, prints it naming
// the file and returns false.
[[nodiscard]] bool ReadVolumeListing(const std::string& path, GKVolumeHeader& header,
                                     std::vector<VolumeListing>& members);

}  // namespace gk
