/*
 * Collects surfaces with add(), then build() sorts them, merges neighbours with equal keys into
 * batches and sorts the batches into drawing order. batches() and describe() reflect the last
 * build, so build() has to follow the adds. The order in which surfaces were added settles ties
 * throughout, which keeps the result independent of how the sort treats equals.
 */
#include "engine/render/DrawQueue.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace engine {
namespace {

template <class T>
void append(std::vector<std::byte>& out, const T& value) {
    const std::size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

bool before(const void* a, const void* b) { return std::less<const void*>{}(a, b); }

// Program, then material: the state that costs most to change between draws. (Addresses only
// group them here; the order they are drawn in is the order they were first added.)
bool stateBefore(const DrawQueue::Key& a, const DrawQueue::Key& b) {
    if (a.program != b.program) return a.program < b.program;
    return before(a.material, b.material);
}

// Compares all the fields that Key's equality does, so equal keys end up side by side, as build()
// needs to merge them.
bool keyBefore(const DrawQueue::Key& a, const DrawQueue::Key& b) {
    if (a.program != b.program || a.material != b.material) return stateBefore(a, b);
    for (const auto& [x, y] : {std::pair{a.texture, b.texture}, std::pair{a.mesh, b.mesh}, std::pair{a.alone, b.alone}})
        if (x != y) return before(x, y);
    return a.standIn < b.standIn;
}

} // namespace

void DrawQueue::clear() {
    items_.clear();
    batches_.clear();
    instances_.clear();
}

void DrawQueue::add(const Key& key, float depth, const Instance& instance) {
    // The item's index is its sequence number; clear() makes it start from 0 again.
    items_.push_back({key, depth, static_cast<std::uint32_t>(items_.size()), instance});
}

void DrawQueue::build() {
    // Nearest first within a key, so the item that opens a batch below also supplies the batch's
    // depth.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (!(a.key == b.key)) return keyBefore(a.key, b.key);
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.sequence < b.sequence;
    });
    batches_.clear();
    instances_.clear();
    for (const Item& item : items_) {
        if (batches_.empty() || !(batches_.back().key == item.key))
            batches_.push_back({item.key, item.depth, instances_.size(), 0, item.sequence, item.sequence});
        Batch& batch = batches_.back();
        ++batch.count;
        // The nearest item need not be the first added, so the lowest sequence is searched for
        // separately.
        batch.sequence = std::min(batch.sequence, item.sequence);
        instances_.push_back(item.instance);
    }
    // Has to come between the two sorts: it needs batches of one state adjacent, and the sort
    // after it needs the ranks it sets. That sort moves batches only; their first and count still
    // point to the right run of instances.
    rankStates();
    std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
        if (a.key.program != b.key.program) return a.key.program < b.key.program;
        if (a.stateSequence != b.stateSequence) return a.stateSequence < b.stateSequence;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.sequence < b.sequence;
    });
}

void DrawQueue::describe(std::vector<std::byte>& out) const {
    out.clear();
    // Field by field: a Key's padding holds no defined bytes.
    for (const Batch& batch : batches_) {
        const Key& key = batch.key;
        append(out, key.program);
        append(out, key.material);
        append(out, key.texture);
        append(out, key.mesh);
        append(out, key.alone);
        append(out, key.standIn);
        append(out, batch.count);
    }
    // An instance is floats only, without padding.
    static_assert(sizeof(Instance) == sizeof(float) * (16 + 9));
    const std::size_t at = out.size();
    out.resize(at + instances_.size() * sizeof(Instance));
    // With no instances, data() may be null, which memcpy must not be given even for zero bytes.
    if (!instances_.empty()) std::memcpy(out.data() + at, instances_.data(), instances_.size() * sizeof(Instance));
}

// Gives each group of batches sharing program and material its lowest sequence: batches with 4, 1
// and 3 all get 1. The group with the earliest surface is then drawn first within its program,
// wherever its material lies in memory.
void DrawQueue::rankStates() {
    // The batches of one program and material lie side by side after the items' sort.
    for (std::size_t from = 0; from < batches_.size();) {
        std::size_t to = from;
        std::uint32_t first = batches_[from].sequence;
        while (to < batches_.size() && !stateBefore(batches_[from].key, batches_[to].key)) first = std::min(first, batches_[to++].sequence);
        for (std::size_t i = from; i < to; ++i) batches_[i].stateSequence = first;
        from = to;
    }
}

} // namespace engine
