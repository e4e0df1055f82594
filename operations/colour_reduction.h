// The colour reductions as operation rows: two-level, grey-level,
// high-colour and palette quantization.
#pragma once

#include "operations/operation_table.h"

namespace pelk {

std::span<const TOperationRow> ColourReductionOperations();

} // namespace pelk
