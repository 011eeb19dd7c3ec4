#pragma once

namespace packages::ads {

// A load request; the simulated network needs nothing in it (no targeting, no extras).
struct AdRequest {};

} // namespace packages::ads
