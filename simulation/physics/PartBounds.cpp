#include "simulation/physics/PartBounds.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

#include "simulation/physics/CollisionGrid.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "simulation/world/StrollerBoxes.h"

namespace {

enum class ImageRule { SizeIsImage, FrameSized, Link, Union71, General };
enum class ExtentRule { ImageArea, FrameBox };

struct BoundsRule {
    ImageRule image;
    ExtentRule extent;
};

// The types with a rule of their own; every other type is General with its frame box.
struct RuleRow {
    BoundsRule rule;
    std::initializer_list<int32_t> types;
};
// clang-format off
constexpr RuleRow kRuleRows[] = {
    {{ImageRule::SizeIsImage, ExtentRule::ImageArea},
     {1, 46, 48, 56, 60, 82, 83, 84, 85, 118, 125, 97, 121, 122, 123, 124, 127, 203, 205, 271, 280}},
    {{ImageRule::SizeIsImage, ExtentRule::FrameBox}, {2, 5, 99, 100, 101, 102, 126}},
    {{ImageRule::FrameSized, ExtentRule::FrameBox}, {4, 7, 57, 58, 88}},
    {{ImageRule::Link, ExtentRule::ImageArea}, {8, 10, 76}},
    {{ImageRule::Union71, ExtentRule::ImageArea}, {71}},
    {{ImageRule::General, ExtentRule::ImageArea}, {18, 36, 53, 70, 91, 92, 93, 117, 119}},
};
// clang-format on

// Every part's bounds are updated several times a frame: the rule is one table read by type.
constexpr std::array<BoundsRule, kPartTypeCount> kRules = [] {
    std::array<BoundsRule, kPartTypeCount> rules{};
    rules.fill({ImageRule::General, ExtentRule::FrameBox});
    // Backwards, so that a type listed twice keeps its first row's rule.
    for (auto row = std::rbegin(kRuleRows); row != std::rend(kRuleRows); ++row)
        for (int32_t type : row->types) rules[type] = row->rule;
    return rules;
}();

BoundsRule RuleOf(int32_t type) {
    if (type < 0 || type >= kPartTypeCount) return {ImageRule::General, ExtentRule::FrameBox};
    return kRules[type];
}

bool FrameBox(SimWorld& world, const Part* part, int32_t frame, GKRect& box) {
    KogAnim* anim = PartAnim(world, part->type);
    return anim && anim->GetFrameRect(frame, &box);
}

// Where a frame box of width w, height h at (box.x, box.y) in the image lands, mirrors included.
void PlaceBox(const Part* part, const GKRect& box, int32_t w, int32_t h, int32_t& outX, int32_t& outY) {
    outX = part->x + ((part->shapeFlags & kShapeMirrorX) ? part->imageW - w - box.x : box.x);
    outY = part->y + ((part->shapeFlags & kShapeMirrorY) ? part->imageH - h - box.y : box.y);
}

void SetAll(Part* part, int32_t w, int32_t h) {
    part->imageW = part->boxW = part->width = w;
    part->imageH = part->boxH = part->height = h;
}

}  // namespace

bool SizedByFrame(int32_t type) { return RuleOf(type).image == ImageRule::FrameSized; }

void Type54Box(int32_t frame, int32_t& w, int32_t& h) {
    // Frames past the table use its last row; a negative frame (a damaged file) its first.
    int32_t row = std::clamp(frame, 0, kStrollerBoxRows - 1);
    w = kStrollerBoxes[row][0];
    h = kStrollerBoxes[row][1];
}

bool FrameBoxMissing(SimWorld& world, const Part* part) {
    // A type loaded without its animation has no frames to lack: that is the allowed missing-data
    // case, not a part that stepped past its animation's end.
    if (!PartAnim(world, part->type)) return false;
    GKRect box;
    switch (RuleOf(part->type).image) {
        case ImageRule::FrameSized:
        case ImageRule::General:
            return !FrameBox(world, part, part->frame, box);
        case ImageRule::Union71:
            return !FrameBox(world, part, part->frame, box) || !FrameBox(world, part, part->frame + 5, box);
        case ImageRule::SizeIsImage:
        case ImageRule::Link:
            break;
    }
    return false;
}

namespace {

// UpdateImageBox with the current frame's box (haveBox false: the frame has none). Always inlined:
// UpdateBounds runs it for every move of a part, and as a call it cost a tenth of the update.
[[gnu::always_inline]] inline void ImageBoxFrom(SimWorld& world, Part* part, bool haveBox,
                                                const GKRect& box) {
    const PartTypeRecord& type = PartType(world, part->type);
    BoundsRule rule = RuleOf(part->type);
    switch (rule.image) {
        case ImageRule::SizeIsImage:
            part->imageW = part->boxW = part->width;
            part->imageH = part->boxH = part->height;
            break;
        case ImageRule::FrameSized:
            if (haveBox)
                SetAll(part, box.w, box.h);
            else
                SetAll(part, 0, 0);
            break;
        case ImageRule::Link:
            part->imageW = part->imageH = part->boxW = part->boxH = 0;
            break;
        case ImageRule::Union71: {
            GKRect second;
            if (haveBox && FrameBox(world, part, part->frame + 5, second)) {
                int32_t l = std::min(box.x, second.x), t = std::min(box.y, second.y);
                int32_t r = std::max(box.x + box.w, second.x + second.w),
                        b = std::max(box.y + box.h, second.y + second.h);
                SetAll(part, r - l, b - t);
            } else {
                SetAll(part, 0, 0);
            }
            break;
        }
        case ImageRule::General:
            if (!haveBox) {
                SetAll(part, 0, 0);
                break;
            }
            part->boxW = box.w;
            part->boxH = box.h;
            part->imageW = (part->playFlags & kPlayScenery) ? box.w : type.imageW;
            part->imageH = (part->playFlags & kPlayScenery) ? box.h : type.imageH;
            bool hasDefault = type.defaultW != 0 || type.defaultH != 0;
            part->width = hasDefault ? type.defaultW : part->imageW;
            part->height = hasDefault ? type.defaultH : part->imageH;
            break;
    }
    if (rule.extent == ExtentRule::FrameBox && haveBox) {
        PlaceBox(part, box, box.w, box.h, part->extentX, part->extentY);
        part->extentW = box.w;
        part->extentH = box.h;
    } else {
        part->extentX = part->x;
        part->extentY = part->y;
        part->extentW = part->imageW;
        part->extentH = part->imageH;
    }
    if (part->type == kCreature) {
        Type54Box(part->frame, part->boxW, part->boxH);
        part->imageW = part->width = type.imageW;
        part->imageH = part->height = type.imageH;
    }
}

}  // namespace

void UpdateImageBox(SimWorld& world, Part* part) {
    GKRect box;
    const bool haveBox = FrameBox(world, part, part->frame, box);
    ImageBoxFrom(world, part, haveBox, box);
}

void PlaceAtStart(Part* part, int32_t x, int32_t y) {
    part->x = part->prevX = part->startX = x;
    part->y = part->prevY = part->startY = y;
    part->fixX = x << kFix9Shift;
    part->fixY = y << kFix9Shift;
}

void UpdateBounds(SimWorld& world, Part* part) {
    part->boxX = part->x;
    part->boxY = part->y;
    GKRect box;
    bool haveBox = FrameBox(world, part, part->frame, box);
    ImageBoxFrom(world, part, haveBox, box);
    // The box's place comes from the current frame's box, or for two-layer scenery its upper layer's.
    if (part->type == kTwoLayerScenery) haveBox = FrameBox(world, part, part->frame + 5, box);
    if (haveBox) PlaceBox(part, box, part->boxW, part->boxH, part->boxX, part->boxY);
    RefileInCollisionGrid(CollisionGridOf(world), part);
}
