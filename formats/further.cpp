// The further formats' rows, joined in the order of their units.
#include "formats/further.h"

#include <vector>

namespace pelk {

const TFormatFamily& FurtherFamily()
{
    static const std::vector<TReadRow> readers = [] {
        std::vector<TReadRow> r;
        for (auto part : {FurtherPaletteReaders(), FurtherDirectReaders(), FurtherVariantReaders(),
                          FurtherWrappedReaders(), FurtherHaloReaders()})
            r.insert(r.end(), part.begin(), part.end());
        return r;
    }();
    static const TFormatFamily family{"further", readers, FurtherWriters()};
    return family;
}

} // namespace pelk
