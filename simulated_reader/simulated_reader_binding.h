#pragma once
// The binding of the simulated reader: the PC/SC function set, each function answering
// for the active SimulatedReader (SCARD_E_NO_SERVICE while there is none). The reader
// set takes it as its in-process provider.
#include "readers/pcsc_raw.h"

namespace tessaline::simulated_reader {

const readers::TPCSCRaw::Entries& simulatedReaderEntries();

} // namespace tessaline::simulated_reader
