#pragma once
// Colours and placement of our windows.
//
// Colours are written as the program always wrote them, &HBBGGRR (blue first), or as a
// system colour &H800000nn; turn them into QColor only here:
//
//     Aspetto::sfondo(ui->Griglia, 0xFFC0C0);                  // light blue highlight
//     cella.setBackground(Aspetto::colore(Aspetto::SfondoFinestra));
//     Aspetto::centra(this);                                    // the registry does it at load
//
// Sizes of the forms are in twips: 15 twips are one pixel on a 96 dpi screen.

#include <QColor>
#include <QList>
#include <QStringList>
#include <QRect>
#include <QtGlobal>

#include <functional>

class QBoxLayout;
class QLineEdit;
class QScreen;
class QWidget;

namespace Aspetto {

// System colours used by the windows.
inline constexpr quint32 SfondoFinestra = 0x80000005;    // window background
inline constexpr quint32 TestoFinestra = 0x80000008;     // window text
inline constexpr quint32 SfondoPulsante = 0x8000000F;    // button face
inline constexpr quint32 TestoPulsante = 0x80000012;     // button text
inline constexpr quint32 Evidenziato = 0x8000000D;       // selection background
inline constexpr quint32 TestoEvidenziato = 0x8000000E;  // selection text

// &HBBGGRR, or a system colour (high bit set) read from the application's palette.
// A negative Long of the old code is the same bit pattern: pass it cast to quint32.
QColor colore(quint32 bbggrr);

// Background and text colour of a control (palette, filled background).
void sfondo(QWidget *w, quint32 bbggrr);
void testo(QWidget *w, quint32 bbggrr);

// Twips to pixels and back.
int pixel(int twip);
int twip(int pixel);

// The part of the screen our windows may take: the screen less the desktop's panels (the
// platform's available area). Replaceable, for the tests to stand in a desktop's taskbar.
std::function<QRect(const QScreen *)> &areaLibera();

// Centres a window on its screen, 200 twips above the vertical centre, at the size it
// will show (its layout's minimum included) with the window manager's frame, and keeps
// the whole frame inside the free area when it fits there.
void centra(QWidget *w);
// A window on the screen whose frame passes an edge of the free area is moved back in (its
// top left corner kept inside when it is larger than the area).
void dentroLArea(QWidget *w);

// Once the window manager has framed a window just shown (the frame arrives after the
// window is mapped), the window is sized and placed again by its real frame: the whole
// frame inside the free area, one whose controls scroll at the size they need there.
void secondoLaCornice(QWidget *w);

// A window larger than the screen's free area (its frame included) gets its controls in a
// scrolled area and the window the size of the screen: no control out of reach. One whose
// layout can shrink enough is only made smaller. True when the window was changed now
// (place it again). Windows that fit are left exactly as they are.
bool entroLoSchermo(QWidget *w);

// An entry row over the columns of a grid (the row's boxes fill the grid's columns): each
// box at least as wide as its heading needs, and the heading as a label above the box.
// riga is a layout inside a box layout; the labels go in a row of their own above it.
void etichetteSopra(QBoxLayout *riga, const QList<QWidget *> &caselle, const QStringList &titoli);
// Width in pixels a heading needs in w's font (w a grid's header): text and margins.
int larghezzaTitolo(const QWidget *w, const QString &titolo);

// The box is never narrower than the campione needs in the font it really has (its frame
// and margins included), whatever the window's layout or the desktop's fonts make of
// it: a form's narrower width, or its maximum, gives way.
void almenoPer(QLineEdit *casella, const QString &campione);
// The usual content of a phone box: a number of 12 characters.
inline constexpr char TelefonoTipico[] = "0331 1234567";
// A fiscal code as wide as its 16 characters get: wide letters where letters go.
inline constexpr char CodiceFiscaleLargo[] = "MRNMRA80M41H501W";
// The largest amount a box of hours, rates or prices shows whole.
inline constexpr char ImportoLargo[] = "999.999,99";

// A text the program writes into a read-only box of the window shows from its start, at
// the box's own font (a sheet's load shows every box so: core::scriviTestoIn).
void testiDallInizio(QWidget *finestra);
// The box shows the start of its text: a text wider than the box gets the cursor at its
// start; one that fits keeps it where it is (at the end, where typing goes on).
void mostraInizio(QLineEdit *casella);

// Contrast of two colours as WCAG reckons it, from 1 (same) to 21 (black on white).
double contrasto(const QColor &a, const QColor &b);
// Least contrast the text of a box keeps against its background, disabled or read-only too.
inline constexpr double ContrastoMinimo = 4.5;
// From now on every text box, list box, spin box and grid of the program, enabled or
// not, paints its text with at least ContrastoMinimo against its background, whatever
// colours a window gives it: a text too faint is darkened (or lightened on a dark
// background) in the same hue. A read-only box (a locked sheet's) takes the window's
// colour for its white, so that it does not look editable. Called by the window
// registry; installing twice does nothing.
void testiLeggibili();

} // namespace Aspetto
