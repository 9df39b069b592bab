#pragma once
// The program's widget style: the platform's own, with the pictures it hands out for
// its buttons read only when first drawn. A read-only box shows its focus by a dotted
// line, not by the frame of a box being typed in; a list, a grid or a multi-line box by
// its frame in the selection's colour, whether it holds rows or not. The mouse
// wheel turns a list box, spin box or slider only while it has the focus; over any other
// it scrolls what holds the box, and it never gives a box the focus. A list's or a
// multi-line box's frame is drawn whole at any scale.

namespace stile {

// Wraps the application's style; call once, after the application and before any window.
void installa();

} // namespace stile
