#include <plotwick/render/details/layout_memory.hpp>

#include <vector>

namespace plotwick::render::details {
namespace {

// What a thread keeps: a few blocks, and no more than a big chart's worth (a 10,000-bar chart's
// node arrays take 5.6 MB); a block larger than the bound is never kept.
constexpr std::size_t kKeptBlocks = 8;
constexpr std::size_t kKeptBytes = std::size_t{32} << 20;

// Set once the thread's blocks are gone (it is ending): what is freed after that is freed at once.
thread_local bool kept_gone = false;

struct Block {
    void* at;
    std::size_t bytes;
};

class KeptBlocks {
public:
    KeptBlocks() { blocks_.reserve(kKeptBlocks); }
    ~KeptBlocks() {
        kept_gone = true;
        for (const Block& block : blocks_) ::operator delete(block.at);
    }
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;

    // The smallest kept block that holds `bytes` and is not more than twice as big, or nullptr.
    void* Take(std::size_t bytes) {
        auto best = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (it->bytes >= bytes && it->bytes / 2 <= bytes && (best == blocks_.end() || it->bytes < best->bytes))
                best = it;
        if (best == blocks_.end()) return nullptr;
        void* at = best->at;
        held_ -= best->bytes;
        *best = blocks_.back();
        blocks_.pop_back();
        return at;
    }

    // Keeps the block; false when the thread keeps enough already. A block taken bigger than it
    // was asked for is kept as the size asked for: the rest of it is not used again.
    bool Give(void* at, std::size_t bytes) {
        if (blocks_.size() >= kKeptBlocks || bytes > kKeptBytes - held_) return false;
        blocks_.push_back({at, bytes});
        held_ += bytes;
        return true;
    }

    std::size_t Held() const { return held_; }

    void Release() {
        for (const Block& block : blocks_) ::operator delete(block.at);
        blocks_.clear();
        held_ = 0;
    }

private:
    std::vector<Block> blocks_;
    std::size_t held_ = 0;
};

KeptBlocks& Kept() {
    thread_local KeptBlocks kept;
    return kept;
}

}  // namespace

void* TakeArray(std::size_t bytes) {
    if (kept_gone) return ::operator new(bytes);
    if (void* at = Kept().Take(bytes)) return at;
    return ::operator new(bytes);
}

void GiveArray(void* block, std::size_t bytes) noexcept {
    if (kept_gone || !Kept().Give(block, bytes)) ::operator delete(block);
}

void ReleaseKeptArrays() noexcept {
    if (!kept_gone) Kept().Release();
}

std::size_t KeptArrayBytes() noexcept {
    return kept_gone ? 0 : Kept().Held();
}

}  // namespace plotwick::render::details
