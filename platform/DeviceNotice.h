#pragma once
#include <cstdint>

// WM_DEVICECHANGE tells of a device: wParam DBT_DEVICEARRIVAL, lParam the address of a
// DeviceNotice. The pump tells a mount that came or went as a volume's arrival.
namespace platform {

constexpr uintptr_t DBT_DEVICEARRIVAL = 0x8000;
constexpr uint32_t DBT_DEVTYP_VOLUME = 2;

struct DeviceNotice {
    uint32_t size;
    uint32_t deviceType;
    uint32_t reserved;
};

}  // namespace platform
