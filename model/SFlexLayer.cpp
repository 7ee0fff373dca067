/*
 * Turns one cue's blocking into a layer of numbered blocks that the variation search can use.
 * ReadBlocking gathers the XML text into BlockData, reading numbers through ReadIntegerText and
 * ReadRealText; Build cuts these to sample ranges, adds the blocks and finally calls ApplyLimits.
 * That last step needs the complete layer, because whether a block may follow depends on the range
 * of the block it leads to. Unusable blocks are disarmed rather than removed, so block numbers
 * keep matching the follow bits.
 */
#include "model/SFlexLayer.h"

#include "foundation/xml/DUZOBase.h"
#include "model/SSequence.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kSearchBits = SFlexblock::kTrimmableEnd | SFlexblock::kMayStart | SFlexblock::kMayEnd;

bool HoldsSound(const SFlexblock& block)
{
    // A last sample at the int32 maximum counts as past the range, because Build clamps longer
    // ranges to exactly that value.
    return block.IsValid() && block.GetFirst() >= 0 && block.GetLast() < std::numeric_limits<int32_t>::max();
}

} // namespace

std::unique_ptr<SFlexLayer> SFlexLayer::Build(const std::string& name, int32_t slop,
                                              const std::vector<BlockData>& blocks, SSequence* source)
{
    if (blocks.empty())
        return nullptr;
    auto layer = std::make_unique<SFlexLayer>();
    layer->SetName(name);
    layer->SetSlop(slop);
    layer->SetSource(source);
    const size_t count = std::min<size_t>(blocks.size(), SFlexblock::kMaxBlocks);
    for (size_t p = 0; p < count; ++p) {
        const BlockData& data = blocks[p];
        auto block = std::make_unique<SFlexblock>();
        block->SetName(data.name);
        const int64_t first = CutToSamples(data.start);
        const int64_t length = CutToSamples(data.length);
        // Start 100 and length 50 give last 149; length 0 gives 99, an empty range. The sum is
        // 64-bit since two int32 edge values would overflow.
        const int64_t last = first + length - 1;
        block->Set(static_cast<int32_t>(first),
                   static_cast<int32_t>(std::clamp<int64_t>(last, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max())));
        block->SetFlags(data.flags);
        for (size_t i = 0; i < data.followWords.size() && i < SFlexblock::kFollowWords; ++i)
            block->SetFollowWord(static_cast<int>(i), data.followWords[i]);
        layer->AddBlock(std::move(block));
    }
    layer->ApplyLimits();
    return layer;
}

std::unique_ptr<SFlexLayer> SFlexLayer::ReadBlocking(const DUZOBase& cue, const std::string& name,
                                                     SSequence* source)
{
    DUZOBase cursor(cue);
    if (!cursor.NodeExists("Blocking[B]"))
        return nullptr;
    const int32_t slop = ReadIntegerText(cursor.GetAttribute("slop", "Blocking").c_str());
    std::vector<BlockData> blocks;
    const int count = cursor.SelectNodes("Blocking/B");
    // Blocks past the limit are not even read; Build would drop them anyway.
    for (int i = 0; i < count && blocks.size() < static_cast<size_t>(SFlexblock::kMaxBlocks); ++i) {
        DUZOBase b(cue.GetDatabase(), cursor.GetSelectedNode(i));
        BlockData data;
        data.name = b.GetAttribute("n");
        data.start = ReadRealText(b.GetAttribute("S").c_str());
        data.length = ReadRealText(b.GetAttribute("L").c_str());
        data.flags = static_cast<uint32_t>(ReadIntegerText(b.GetString("F").c_str()));
        const int words = std::min(b.SelectNodes("C"), int(SFlexblock::kFollowWords));
        for (int w = 0; w < words; ++w)
            data.followWords.push_back(static_cast<uint32_t>(ReadIntegerText(b.GetNodeText(b.GetSelectedNode(w)).c_str())));
        blocks.push_back(std::move(data));
    }
    return Build(name, slop, blocks, source);
}

int32_t SFlexLayer::GetBlockLength(int32_t i) const
{
    const SFlexblock* block = GetAt(i);
    if (!block || !block->IsValid())
        return 0;
    // Counted in 64 bits: 0 to 2147483647 is 2147483648 samples, one more than int32 holds.
    const int64_t n = int64_t(block->GetLast()) - block->GetFirst() + 1;
    return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

SSegmentClip SFlexLayer::GetBlockClip(int32_t i) const
{
    const SFlexblock* block = GetAt(i);
    if (!block)
        return SSegmentClip();
    return SSegmentClip(*block, m_source ? m_source->GetMovie() : nullptr);
}

void SFlexLayer::AddBlock(std::unique_ptr<SFlexblock> block)
{
    // The raw pointer is taken first, since the move empties block; the index is known only after
    // Add.
    SFlexblock* raw = block.get();
    const int32_t index = Add(std::move(block));
    raw->SetIndex(index);
    raw->SetLayer(this);
}

void SFlexLayer::ApplyLimits()
{
    // Trimming comes first: the allowed array below has bits for 224 blocks only, and a higher k
    // would index past its end.
    while (GetCount() > SFlexblock::kMaxBlocks)
        RemoveAt(GetCount());
    m_slop = std::clamp(m_slop, 0, kMaxSlop);

    const int32_t n = GetCount();
    // Follow bits for blocks that exist, and none that lead to a block without sound.
    std::array<uint32_t, SFlexblock::kFollowWords> allowed{};
    // Block k owns bit (k - 1) % 32 of word (k - 1) / 32: block 33 is bit 0 of word 1, block 224
    // is bit 31 of word 6.
    for (int32_t k = 1; k <= n; ++k)
        if (HoldsSound(*GetAt(k)))
            allowed[static_cast<size_t>((k - 1) / 32)] |= 1u << ((k - 1) % 32);
    // A second pass, because follow words may point to later blocks, whose usability is known only
    // once the first pass has ended.
    for (int32_t k = 1; k <= n; ++k) {
        SFlexblock& block = *GetAt(k);
        const bool usable = HoldsSound(block);
        for (int w = 0; w < SFlexblock::kFollowWords; ++w)
            block.SetFollowWord(w, usable ? block.GetFollowWord(w) & allowed[static_cast<size_t>(w)] : 0);
        // Only the three search bits are cleared; other flags stay as they were set.
        if (!usable)
            block.SetFlags(block.GetFlags() & ~kSearchBits);
    }
}

int32_t SFlexLayer::ReadIntegerText(const char* text)
{
    if (!text)
        return 0;
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Unsigned, so overflow wraps by rule instead of being undefined: 4294967295 ends as -1, the
    // same bits as -1 written out.
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + static_cast<uint32_t>(*text - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

double SFlexLayer::ReadRealText(const char* text)
{
    if (!text)
        return 0;
    // Only plain decimal notation: no hexadecimal, no "inf" or "nan" words.
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    std::string number;
    if (*p == '+' || *p == '-') {
        if (*p == '-')
            number += '-';  // from_chars takes no plus sign
        ++p;
    }
    // Set by a digit on either side of the point, so .5 and 5. count as numbers but a lone point
    // or sign gives 0.
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p, digits = true)
        number += *p;
    if (*p == '.') {
        number += *p++;
        for (; *p >= '0' && *p <= '9'; ++p, digits = true)
            number += *p;
    }
    if (!digits)
        return 0;
    // The exponent is kept apart until a digit proves it: 12e+ reads as 12, 12e+1 as 120.
    if (*p == 'e' || *p == 'E') {
        std::string exponent(1, 'e');
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            exponent += *q++;
        if (*q >= '0' && *q <= '9') {
            for (; *q >= '0' && *q <= '9'; ++q)
                exponent += *q;
            number += exponent;
        }
    }
    // from_chars reads the "C" notation whatever the process locale.
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return number.find('e') != std::string::npos && number.find("e-") != std::string::npos
                   ? 0.0
                   : (number[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    return result.ec == std::errc() ? value : 0.0;
}

int32_t SFlexLayer::CutToSamples(double value)
{
    if (std::isnan(value))
        return 0;
    const double cut = std::trunc(value);
    // Both edges are tested before the cast, since converting a double outside the int32 range is
    // undefined; -1.9 has become -1 by now.
    if (cut <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (cut >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(cut);
}
