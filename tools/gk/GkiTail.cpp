#include "tools/gk/GkiTail.h"

#include <algorithm>

#include "graphics/GKAnim.h"

namespace gki {

namespace {

std::vector<const Tail*>& Registry() {
    static std::vector<const Tail*> tails;
    return tails;
}

}  // namespace

json Names(uint32_t bits, const Named* table, size_t n) {
    json out = json::array();
    for (size_t i = 0; i < n; ++i)
        if (bits & table[i].bit) out.push_back(table[i].name);
    return out;
}

bool SequenceListed(const GKAnim* anim, uint32_t sequence) {
    int32_t id = 0;
    for (int32_t i = 0; anim->GetSequence(i, &id, nullptr); ++i)
        if (uint32_t(id) == sequence) return true;
    return false;
}

const std::vector<const Tail*>& Tails() { return Registry(); }

const Tail* TailOfType(uint32_t type) {
    for (const Tail* t : Registry())
        if (t->type == type) return t;
    return nullptr;
}

const Tail* TailNamed(const std::string& name) {
    for (const Tail* t : Registry())
        if (name == t->typeName) return t;
    return nullptr;
}

TailRegistrar::TailRegistrar(const Tail& tail) {
    std::vector<const Tail*>& tails = Registry();
    tails.insert(std::upper_bound(tails.begin(), tails.end(), &tail,
                                  [](const Tail* a, const Tail* b) { return a->type < b->type; }),
                 &tail);
}

}  // namespace gki
