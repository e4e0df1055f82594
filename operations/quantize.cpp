/*
 * Reduces a picture to a small palette in two stages: an octree gathers the pixels' colours into
 * averaged entries, then each pixel is matched to a palette place and stored as a one-byte index.
 * QuantizeColors runs the whole path and writes the chosen colours back over the picture. Map does
 * the pixel walk for both matchers, which differ in distance measure and in what they remember per
 * cell of the colour cube. The matchers hold the palette by reference, so it must outlive them and
 * stay unchanged while they run.
 */
#include "operations/quantize.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace pelk {

const TColor kStaticColours[20] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080,
    0xFFC0C0C0, 0xFFC0DCC0, 0xFFA6CAF0, // the first ten
    0xFFFFFBF0, 0xFFA0A0A4, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF,
    0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF, // the last ten
};

namespace {

// The octree of at most K leaves over 8 levels; nodes live in a pool and are
// recycled when a reduction deletes them.
class TOctree {
public:
    explicit TOctree(int maxLeaves) : max_(maxLeaves) { root_ = NewNode(0); }

    // Walks from the root to a leaf, creating missing nodes on the way, and counts the pixel
    // there. Merging waits until the pixel is counted, so its sums are carried along if its leaf
    // is folded away.
    void Add(TColor c)
    {
        // Runs of one colour skip the walk. The leaf test matters for a first pixel of 0, which
        // equals the initial lastColour_ before any leaf exists.
        if (c == lastColour_ && lastLeaf_ >= 0) {
            Count(nodes_[size_t(lastLeaf_)], c);
            return;
        }
        int n = root_;
        for (int level = 0; !nodes_[size_t(n)].Leaf; ++level) {
            const int bit = 7 - level;
            // One bit of each channel picks the child, highest bit first. For 0xFF8000 level 0
            // gives 4 + 2 + 0 = 6, and level 1 gives 4, as only red has bit 6 set.
            const int i = ((c >> (16 + bit)) & 1) << 2 | ((c >> (8 + bit)) & 1) << 1 | ((c >> bit) & 1);
            int child = nodes_[size_t(n)].Child[i];
            if (child < 0) {
                // NewNode may grow the pool and move its nodes, so this walk holds indices and
                // looks the parent up again afterwards.
                child = NewNode(level + 1);
                nodes_[size_t(n)].Child[i] = child;
                ++nodes_[size_t(n)].Children;
            }
            n = child;
        }
        Count(nodes_[size_t(n)], c);
        lastColour_ = c, lastLeaf_ = n;
        // One pass may not be enough: merging a node with a single child leaves the number of
        // leaves as it was.
        while (leaves_ > max_)
            Reduce();
    }

    std::vector<TColor> Palette() const
    {
        std::vector<TColor> palette;
        Collect(root_, palette);
        return palette;
    }

private:
    struct TNode {
        int Child[8];
        // Sums over the pixels counted here. 64 bits are needed, as 32 would overflow after about
        // 16.8 million pixels of channel value 255.
        uint64_t Red, Green, Blue, Pixels;
        // Also links the free list once the node has been recycled.
        int Next; // in the reducible list of its level
        int Children;
        bool Leaf;
    };

    static void Count(TNode& leaf, TColor c)
    {
        ++leaf.Pixels;
        leaf.Red += RedOf(c), leaf.Green += GreenOf(c), leaf.Blue += BlueOf(c);
    }

    // Takes a recycled node if there is one and resets every field, since old sums and links are
    // still in it. Nodes of level 8 are born as leaves; the others go to the head of their level's
    // reducible list.
    int NewNode(int level)
    {
        int n;
        if (free_ >= 0) {
            n = free_;
            free_ = nodes_[size_t(n)].Next;
        } else {
            n = int(nodes_.size());
            nodes_.emplace_back();
        }
        TNode& node = nodes_[size_t(n)];
        std::fill(std::begin(node.Child), std::end(node.Child), -1);
        node.Red = node.Green = node.Blue = node.Pixels = 0;
        node.Children = 0;
        node.Leaf = level == 8;
        node.Next = -1;
        if (node.Leaf) {
            ++leaves_;
        } else {
            node.Next = reducible_[level];
            reducible_[level] = n;
        }
        return n;
    }

    // Merges the children of the newest node of the deepest level that has
    // one into it.
    void Reduce()
    {
        // With the deeper lists empty, all children of a node found here are leaves, so adding up
        // their sums loses no pixels.
        int level = 7;
        while (level > 0 && reducible_[level] < 0)
            --level;
        const int n = reducible_[level];
        TNode& node = nodes_[size_t(n)];
        reducible_[level] = node.Next;
        for (int& child : node.Child) {
            if (child < 0)
                continue;
            TNode& c = nodes_[size_t(child)];
            node.Red += c.Red, node.Green += c.Green, node.Blue += c.Blue, node.Pixels += c.Pixels;
            c.Next = free_;
            free_ = child;
            child = -1;
        }
        node.Leaf = true;
        // Three children merged into their parent make one leaf out of three, so the count drops
        // by two.
        leaves_ -= node.Children - 1;
        // The remembered leaf may have just gone to the free list, so the next pixel has to walk
        // from the root again.
        lastLeaf_ = -1;
    }

    // Appends the mean colour of each leaf, rounded down: a red sum of 5 over 2 pixels gives 2. A
    // root that never received a pixel has no children and adds nothing.
    void Collect(int n, std::vector<TColor>& palette) const
    {
        const TNode& node = nodes_[size_t(n)];
        if (node.Leaf) {
            const uint64_t p = node.Pixels;
            palette.push_back(p ? RGBAToColor(int(node.Red / p), int(node.Green / p), int(node.Blue / p), 255)
                                : 0xFF000000u);
            return;
        }
        for (int child : node.Child)
            if (child >= 0)
                Collect(child, palette);
    }

    int max_, root_ = -1, leaves_ = 0, free_ = -1;
    int reducible_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<TNode> nodes_;
    TColor lastColour_ = 0;
    int lastLeaf_ = -1;
};

// Joins the top five bits of each channel to an index in 0..32767, which needs channels in 0..255.
// For 255, 128, 7 it is 31 * 1024 + 16 * 32 + 0 = 32256.
int CellOf(int r, int g, int b) { return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3); }

// Smallest sum of absolute differences; the first colour of a cell decides
// for the whole cell.
class TOctreeMatch {
public:
    explicit TOctreeMatch(const TPalette& p) : palette_(p) { std::fill(std::begin(cache_), std::end(cache_), -1); }

    int operator()(int r, int g, int b)
    {
        int16_t& cached = cache_[CellOf(r, g, b)];
        // The result depends on the order of the calls. With greys 0 and 21 as palette, a first
        // grey of 8 settles its cell on 0, and a later 15 gets 0 too, although 21 is nearer.
        if (cached < 0) {
            int best = std::numeric_limits<int>::max();
            for (size_t i = 0; i < palette_.Colours.size(); ++i) {
                if (!palette_.Taken[i])
                    continue;
                const TColor c = palette_.Colours[i];
                const int d = std::abs(r - RedOf(c)) + std::abs(g - GreenOf(c)) + std::abs(b - BlueOf(c));
                if (d < best)
                    best = d, cached = int16_t(i);
            }
        }
        return cached;
    }

private:
    const TPalette& palette_;
    int16_t cache_[32 * 32 * 32];
};

// Exact smallest squared distance. Each cell of the colour cube keeps the
// entries that can be nearest to some colour inside it (those no farther
// than the best worst case), so a search looks at a handful of entries.
class TNearestMatch {
public:
    explicit TNearestMatch(const TPalette& p) : palette_(p)
    {
        std::fill(std::begin(start_), std::end(start_), -1);
    }

    int operator()(int r, int g, int b)
    {
        const int cell = CellOf(r, g, b);
        if (start_[cell] < 0)
            BuildCell(cell);
        int best = std::numeric_limits<int>::max(), index = -1;
        for (int k = start_[cell], end = k + length_[cell]; k < end; ++k) {
            // Candidates are stored in ascending order, so the strict comparison below leaves a
            // tie with the lowest index.
            const uint8_t i = candidates_[size_t(k)];
            const TColor c = palette_.Colours[i];
            const int dr = r - RedOf(c), dg = g - GreenOf(c), db = b - BlueOf(c);
            const int d = dr * dr + dg * dg + db * db;
            if (d < best)
                best = d, index = i;
        }
        return index;
    }

private:
    // Works out, for the box of 8 x 8 x 8 colours of the cell, the least and greatest squared
    // distance to each taken entry. In cell 0, black is at most 3 * 49 = 147 away, so a grey of
    // 20, at least 3 * 169 = 507 away, can never win and is dropped, while a grey of 10, at least
    // 27 away, stays.
    void BuildCell(int cell)
    {
        const int lo[3] = {(cell >> 10) << 3, ((cell >> 5) & 31) << 3, (cell & 31) << 3};
        auto distances = [&](TColor c, int& nearest, int& farthest) {
            const int v[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
            nearest = farthest = 0;
            for (int k = 0; k < 3; ++k) {
                const int a = lo[k], z = lo[k] + 7;
                const int in = v[k] < a ? a - v[k] : (v[k] > z ? v[k] - z : 0);
                const int out = std::max(std::abs(v[k] - a), std::abs(v[k] - z));
                nearest += in * in, farthest += out * out;
            }
        };
        const size_t n = palette_.Colours.size();
        int bound = std::numeric_limits<int>::max();
        for (size_t i = 0; i < n; ++i)
            if (palette_.Taken[i]) {
                int nearest, farthest;
                distances(palette_.Colours[i], nearest, farthest);
                bound = std::min(bound, farthest);
            }
        // Cells are built one at a time and appended, so each cell's candidates are contiguous. A
        // start index rather than a pointer survives the growth of the vector.
        start_[cell] = int(candidates_.size());
        for (size_t i = 0; i < n; ++i)
            if (palette_.Taken[i]) {
                int nearest, farthest;
                distances(palette_.Colours[i], nearest, farthest);
                // Equality has to pass: such an entry can tie with the bounding one and win by its
                // lower index.
                if (nearest <= bound)
                    candidates_.push_back(uint8_t(i));
            }
        length_[cell] = int16_t(int(candidates_.size()) - start_[cell]);
    }

    const TPalette& palette_;
    int start_[32 * 32 * 32];
    int16_t length_[32 * 32 * 32] = {};
    std::vector<uint8_t> candidates_;
};

// Fills out.Indices row by row, reading the chosen colours from out.Palette. The matcher must be
// built on that same palette and have at least one taken place, or it would return -1.
template <class Match>
void Map(const TQBitmap& image, Match& match, bool dither, TIndexedPicture& out)
{
    const int w = image.Width, h = image.Height;
    if (!dither) {
        for (int y = 0; y < h; ++y) {
            const TColor* row = image.Row(y);
            uint8_t* index = out.Indices.data() + size_t(y) * w;
            for (int x = 0; x < w; ++x)
                index[x] = uint8_t(match(RedOf(row[x]), GreenOf(row[x]), BlueOf(row[x])));
        }
        return;
    }
    // Pending errors in sixteenths, three channels, one pixel of margin on
    // either side, for this row and the next.
    std::vector<int> here(size_t(w + 2) * 3), below(size_t(w + 2) * 3);
    for (int y = 0; y < h; ++y) {
        const TColor* row = image.Row(y);
        uint8_t* index = out.Indices.data() + size_t(y) * w;
        // Even rows run left to right and odd rows right to left; dir also mirrors the diffusion
        // weights below.
        const int dir = y % 2 == 0 ? 1 : -1;
        for (int i = 0, x = dir > 0 ? 0 : w - 1; i < w; ++i, x += dir) {
            int* e = &here[size_t(x + 1) * 3];
            const int r = ClampByte(RedOf(row[x]) + (e[0] + 8) / 16);
            const int g = ClampByte(GreenOf(row[x]) + (e[1] + 8) / 16);
            const int b = ClampByte(BlueOf(row[x]) + (e[2] + 8) / 16);
            const int entry = match(r, g, b);
            index[x] = uint8_t(entry);
            const TColor p = out.Palette.Colours[size_t(entry)];
            // Measured from the adjusted colour, so error received earlier is passed on. A grey of
            // 100 matched to 0 sends 700 sixteenths ahead, which raises a following 100 to 144.
            const int err[3] = {r - RedOf(p), g - GreenOf(p), b - BlueOf(p)};
            int* ahead = &here[size_t(x + 1 + dir) * 3];
            int* under = &below[size_t(x + 1) * 3];
            // The weights 7, 3, 5 and 1 add up to 16, so the whole error is handed on, except what
            // falls into the margins, which no pixel reads.
            for (int k = 0; k < 3; ++k) {
                ahead[k] += 7 * err[k];
                under[k - 3 * dir] += 3 * err[k];
                under[k] += 5 * err[k];
                under[k + 3 * dir] += err[k];
            }
        }
        here.swap(below);
        // After the swap this buffer still holds the errors of the finished row, which must not
        // leak into the row after next.
        std::fill(below.begin(), below.end(), 0);
    }
}

} // namespace

std::vector<TColor> OctreePalette(const TQBitmap& image, int maxColours)
{
    TOctree tree(std::max(maxColours, 1));
    const TColor* p = image.Data();
    // Alpha is masked off, so pixels that differ in alpha alone count as one colour.
    for (int64_t i = 0, n = image.PixelCount(); i < n; ++i)
        tree.Add(p[i] & 0xFFFFFFu);
    return tree.Palette();
}

TIndexedPicture MapToPalette(const TQBitmap& image, const TPalette& palette, TMatch match, bool dither)
{
    TIndexedPicture out;
    out.Width = image.Width, out.Height = image.Height;
    out.Palette = palette;
    out.Indices.resize(size_t(image.PixelCount()));
    // The resized indices are all zero, so the early return points every pixel at the single black
    // entry. Past this test the matchers can rely on finding an entry.
    if (std::find(palette.Taken.begin(), palette.Taken.end(), true) == palette.Taken.end()) {
        out.Palette = {{0xFF000000u}, {true}}; // nothing to match: all black
        return out;
    }
    if (match == TMatch::Octree) {
        // The lookup tables go on the heap because they are large for a thread's stack, about 192
        // KB for TNearestMatch with a four-byte int.
        auto m = std::make_unique<TOctreeMatch>(out.Palette);
        Map(image, *m, dither, out);
    } else {
        auto m = std::make_unique<TNearestMatch>(out.Palette);
        Map(image, *m, dither, out);
    }
    return out;
}

TIndexedPicture QuantizePicture(const TQBitmap& image, int bits, bool dither)
{
    bits = std::clamp(bits, 1, 8);
    TPalette palette;
    if (bits < 8) {
        palette.Colours = OctreePalette(image, 1 << bits);
        palette.Taken.assign(palette.Colours.size(), true);
        return MapToPalette(image, palette, TMatch::Octree, dither);
    }
    // 236 is 256 less the twenty fixed colours, so the picture's own take places 10..245 at most.
    // Places left over when there are fewer stay untaken and are never matched.
    const std::vector<TColor> own = OctreePalette(image, 236);
    palette.Colours.assign(256, 0xFF000000u);
    palette.Taken.assign(256, false);
    for (int i = 0; i < 10; ++i) {
        palette.Colours[size_t(i)] = kStaticColours[i], palette.Taken[size_t(i)] = true;
        palette.Colours[size_t(246 + i)] = kStaticColours[10 + i], palette.Taken[size_t(246 + i)] = true;
    }
    for (size_t i = 0; i < own.size(); ++i)
        palette.Colours[10 + i] = own[i], palette.Taken[10 + i] = true;
    return MapToPalette(image, palette, TMatch::Nearest, dither);
}

void QuantizeColors(TQBitmap& image, int bits, bool dither)
{
    const TIndexedPicture q = QuantizePicture(image, bits, dither);
    TColor* p = image.Data();
    for (size_t i = 0; i < q.Indices.size(); ++i)
        p[i] = q.Palette.Colours[q.Indices[i]] | 0xFF000000u;
}

} // namespace pelk
