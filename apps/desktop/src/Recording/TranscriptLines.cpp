#include "Recording/TranscriptLines.hpp"

#include <algorithm>

namespace {
std::pair<std::size_t, std::size_t> seenBits(const QUuid& id) {
    const std::size_t h = qHash(id);
    return {h & 511, (h >> 9) & 511};
}
}  // namespace

void TranscriptLines::Block::add(const QUuid& id, std::size_t at) {
    index.emplace(id, at);
    const auto [a, b] = seenBits(id);
    seen[a / 64] |= std::uint64_t{1} << (a % 64);
    seen[b / 64] |= std::uint64_t{1} << (b % 64);
}

bool TranscriptLines::Block::mayHold(const QUuid& id) const {
    const auto [a, b] = seenBits(id);
    return (seen[a / 64] >> (a % 64) & 1) && (seen[b / 64] >> (b % 64) & 1);
}

void TranscriptLines::Block::reindex() {
    index.clear();
    seen.fill(0);
    for (std::size_t i = 0; i < lines.size(); ++i) add(lines[i].id, i);
}

void TranscriptLines::const_iterator::seek(std::size_t position) {
    const auto& ends = data_->ends;
    block_ = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), position) - ends.begin());
    line_ = position - (block_ == 0 ? 0 : ends[block_ - 1]);
}

TranscriptLines::TranscriptLines(const Lines& lines) {
    for (const auto& line : lines) append(line);
}

TranscriptLines::TranscriptLines(std::initializer_list<TranscriptEntry> lines) {
    for (const auto& line : lines) append(line);
}

std::pair<std::size_t, std::size_t> TranscriptLines::locate(std::size_t i) const {
    const auto& ends = data_->ends;
    const auto k = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), i) - ends.begin());
    return {k, i - (k == 0 ? 0 : ends[k - 1])};
}

const TranscriptEntry& TranscriptLines::operator[](std::size_t i) const {
    const auto [k, j] = locate(i);
    return data_->blocks[k]->lines[j];
}

std::ptrdiff_t TranscriptLines::indexOf(const QUuid& id) const {
    if (!data_) return -1;
    // New and revised lines are mostly the latest: the blocks are searched from the end.
    for (std::size_t k = data_->blocks.size(); k-- > 0;) {
        const Block& block = *data_->blocks[k];
        if (!block.mayHold(id)) continue;
        if (auto it = block.index.find(id); it != block.index.end())
            return static_cast<std::ptrdiff_t>((k == 0 ? 0 : data_->ends[k - 1]) + it->second);
    }
    return -1;
}

const TranscriptEntry* TranscriptLines::find(const QUuid& id) const {
    const std::ptrdiff_t i = indexOf(id);
    return i < 0 ? nullptr : &(*this)[static_cast<std::size_t>(i)];
}

TranscriptEntry* TranscriptLines::findMutable(const QUuid& id) {
    const std::ptrdiff_t i = indexOf(id);
    if (i < 0) return nullptr;
    const auto [k, j] = locate(static_cast<std::size_t>(i));
    return &ownBlock(k).lines[j];
}

TranscriptLines::Blocks& TranscriptLines::ownBlocks() {
    if (!data_) {
        data_ = std::make_shared<Blocks>();
    } else if (data_.use_count() > 1) {
        data_ = std::make_shared<Blocks>(*data_);
    }
    return *data_;
}

TranscriptLines::Block& TranscriptLines::ownBlock(std::size_t k) {
    auto& block = ownBlocks().blocks[k];
    if (block.use_count() > 1) block = std::make_shared<Block>(*block);
    return *block;
}

bool TranscriptLines::insert(std::size_t at, TranscriptEntry line) {
    if (TranscriptEntry* same = findMutable(line.id)) {
        *same = std::move(line);
        return false;
    }
    at = std::min(at, size());
    Blocks& data = ownBlocks();
    // The block the line goes into: the one it ends or falls in; at the end of a full block the next one if
    // that has room, else a new block after it.
    const std::size_t n = data.blocks.size();
    auto k = static_cast<std::size_t>(std::lower_bound(data.ends.begin(), data.ends.end(), at) -
                                      data.ends.begin());
    const bool endOfFull = k < n && at == data.ends[k] && data.blocks[k]->lines.size() >= kBlock;
    if (endOfFull && k + 1 < n && data.blocks[k + 1]->lines.size() < kBlock) {
        ++k;
    } else if (k == n || endOfFull) {
        k = std::min(k + 1, n);
        const std::size_t end = k == 0 ? 0 : data.ends[k - 1];
        data.blocks.insert(data.blocks.begin() + static_cast<std::ptrdiff_t>(k), std::make_shared<Block>());
        data.ends.insert(data.ends.begin() + static_cast<std::ptrdiff_t>(k), end);
    }
    const std::size_t start = k == 0 ? 0 : data.ends[k - 1];
    Block& block = ownBlock(k);
    const std::size_t j = at - start;
    block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(j), std::move(line));
    if (j + 1 == block.lines.size()) {
        block.add(block.lines.back().id, j);
    } else {
        block.reindex();
    }
    for (std::size_t i = k; i < data.ends.size(); ++i) ++data.ends[i];
    if (block.lines.size() > kBlock) {
        // A full block splits in halves.
        auto second = std::make_shared<Block>();
        const auto half = block.lines.begin() + static_cast<std::ptrdiff_t>(block.lines.size() / 2);
        second->lines.assign(std::make_move_iterator(half), std::make_move_iterator(block.lines.end()));
        block.lines.erase(half, block.lines.end());
        block.reindex();
        second->reindex();
        data.blocks.insert(data.blocks.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(second));
        data.ends.insert(data.ends.begin() + static_cast<std::ptrdiff_t>(k), start + block.lines.size());
    }
    return true;
}

bool TranscriptLines::remove(const QUuid& id) {
    const std::ptrdiff_t i = indexOf(id);
    if (i < 0) return false;
    removeAt(static_cast<std::size_t>(i));
    return true;
}

void TranscriptLines::removeAt(std::size_t i) {
    const auto [k, j] = locate(i);
    Blocks& data = ownBlocks();
    Block& block = ownBlock(k);
    block.lines.erase(block.lines.begin() + static_cast<std::ptrdiff_t>(j));
    for (std::size_t n = k; n < data.ends.size(); ++n) --data.ends[n];
    if (block.lines.empty()) {
        data.blocks.erase(data.blocks.begin() + static_cast<std::ptrdiff_t>(k));
        data.ends.erase(data.ends.begin() + static_cast<std::ptrdiff_t>(k));
        if (data.blocks.empty()) data_.reset();
        return;
    }
    block.reindex();
}

bool operator==(const TranscriptLines& a, const TranscriptLines& b) {
    if (a.data_ == b.data_) return true;
    if (a.size() != b.size()) return false;
    return std::equal(a.begin(), a.end(), b.begin());
}
