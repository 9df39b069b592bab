#pragma once
// The program's widget style: the platform's own, with the pictures it hands out for
// its buttons read only when first drawn, and no focus frame on a read-only box.

namespace stile {

// Wraps the application's style; call once, after the application and before any window.
void installa();

} // namespace stile
