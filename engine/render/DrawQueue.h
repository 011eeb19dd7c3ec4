#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

namespace engine {

// The surfaces of one view, gathered before any is drawn: those with the same program,
// material, mesh and texture go into one batch, drawn as instances of the mesh in one call;
// opaque batches are drawn front to back within their program and material (the sort key:
// program, material, depth), so that the depth test spares the pixels behind them. Works on
// the drawing's identities only: nothing here touches GL.
class DrawQueue {
public:
    // What a surface is drawn with; surfaces alike in all of it share a batch.
    struct Key {
        unsigned program = 0;
        const void* material = nullptr;
        const void* texture = nullptr;
        const void* mesh = nullptr;
        // A surface drawn on its own (one with uniforms of its own, such as a projected
        // texture), or null.
        const void* alone = nullptr;
        bool standIn = false;

        auto tied() const { return std::tie(program, material, texture, mesh, alone, standIn); }
        bool operator==(const Key& other) const { return tied() == other.tied(); }
    };
    // Where one instance is: what the vertex shader reads for it.
    struct Instance {
        glm::mat4 model{1.0f};
        glm::mat3 normalMatrix{1.0f};
    };
    struct Batch {
        Key key;
        // The nearest of its instances (clip-space w of its centre: the distance along the view).
        float depth = 0.0f;
        // Its instances in instances(): first, how many.
        std::size_t first = 0;
        std::size_t count = 0;
        // When its first surface was added: ties keep that order, so a frame is drawn the
        // same way each time.
        std::uint32_t sequence = 0;
        // The same for the first surface of its program and material.
        std::uint32_t stateSequence = 0;
    };

    // Empties the queue; its memory stays for the next view.
    void clear();
    void add(const Key& key, float depth, const Instance& instance);
    // Sorts what was added into batches, in the order to draw them.
    void build();

    // What the built queue draws (each batch's key and count, then every instance) as bytes:
    // two builds give the same bytes when they would draw the same thing.
    void describe(std::vector<std::byte>& out) const;

    std::span<const Batch> batches() const { return batches_; }
    // Every instance, in runs of a batch each (Batch::first, count), each run nearest first.
    std::span<const Instance> instances() const { return instances_; }

private:
    void rankStates();

    struct Item {
        Key key;
        float depth = 0.0f;
        std::uint32_t sequence = 0;
        Instance instance;
    };

    std::vector<Item> items_;
    std::vector<Batch> batches_;
    std::vector<Instance> instances_;
};

} // namespace engine
