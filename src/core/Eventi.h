#pragma once
// VB-style control events on Qt widgets. A window connects its handlers in its
// constructor, once per control, and never writes its own event filter:
//
//     Eventi::change(ui->Cliente, this, &F_SchedaIntervento::Cliente_Change);
//     Eventi::lostFocus(ui->Data, this, &F_SchedaIntervento::Data_LostFocus);
//     Eventi::dblClick(ui->Data, this, &F_SchedaIntervento::Data_DblClick);
//     Eventi::keyPress(ui->Codice, [this](int &tasto) { if (tasto == Eventi::Invio) Cerca(); });
//     Eventi::dopoClicDelMouse(ui->Diretta, [this] { salvaOpzioni(); });
//     Eventi::importo(ui->Prezzo);                                  // "." typed becomes ","
//     Eventi::catena({ui->Quantita, ui->Prezzo, ui->Sconto});       // Enter moves on
//
// What each event means:
// - change: the text changed, typed or set by code (setText, setEditText, clear); not
//   raised when the new text equals the old one.
// - click: a push button pressed; a check box or option button whose state changed, by
//   the user or by code; an item picked from a combo box list (sceltaDallElenco); any
//   other widget clicked with the left button.
// - keyPress: a character typed, Enter (13), Escape (27) or Backspace (8). The handler
//   may change the key (the control then receives the new one) or set it to 0 to drop it.
//   Handlers on the same control run in the order they were connected. In a text box
//   every other way of changing the text comes through them too: Delete, a cut, the
//   deletion of a word or line as Canc (127, dropped: nothing is taken away), a paste, a
//   drop or an input method's text as its characters (one dropped: none is put in), the
//   edit menu's commands as those keys.
// - Alt with a key that is no access key types nothing anywhere (tastieraDelProgramma).
// - keyUp: a key released, as a Qt::Key, with the modifiers held.
// - lostFocus / gotFocus: the focus moved between controls of the program; not raised
//   when a message box opens or the user switches to another program.
// - dblClick, mouseUp (with the button released).
// Scroll areas (grids, text areas) get their mouse events from their viewport.

#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTabWidget;
#include <functional>
#include <initializer_list>

namespace Eventi {

// Key codes of keyPress besides the characters themselves.
inline constexpr int Invio = 13;
inline constexpr int Esc = 27;
inline constexpr int Backspace = 8;
inline constexpr int Canc = 127;

using Gestore = std::function<void()>;
using GestoreTasto = std::function<void(int &tasto)>;
using GestoreTastoRilasciato = std::function<void(int tasto, Qt::KeyboardModifiers modificatori)>;
using GestoreMouse = std::function<void(Qt::MouseButton pulsante)>;
// A key going down, before the control sees it: the Qt::Key, which the handler may set
// to 0 to consume the key (arrows, Ins, Del, F4 in a cell editor).
using GestoreTastoPremuto = std::function<void(int &tasto, Qt::KeyboardModifiers modificatori)>;

void change(QWidget *w, Gestore g);
void click(QWidget *w, Gestore g);
void dblClick(QWidget *w, Gestore g);
void lostFocus(QWidget *w, Gestore g);
void gotFocus(QWidget *w, Gestore g);
void keyPress(QWidget *w, GestoreTasto g);
void keyUp(QWidget *w, GestoreTastoRilasciato g);
void keyDown(QWidget *w, GestoreTastoPremuto g);
void mouseUp(QWidget *w, GestoreMouse g);

// The box left holding another text than it had when it took the focus: passing through
// it runs nothing (a date left as it was recomputes nothing, a figure left as it was is not
// written again).
void lasciataCambiata(QWidget *w, Gestore g);

// An entry of a combo box's list chosen by the user: clicked or taken with Enter in the
// open list, reached with the arrows or the wheel in the closed box, or typed whole into
// an editable box that is then left. Not the focus passing through an editable box that
// holds an entry's text with nothing typed: the toolkit raises activated then too. An
// editable box must be editable before it is connected. The handler gets the position.
void sceltaDallElenco(QComboBox *c, std::function<void(int)> g);
// The same where only the list chooses: a text typed whole and then left (Tab, Enter, a
// click elsewhere) chooses nothing. For the boxes whose typed text must stay apart from
// the entry picked (a name typed over the customer chosen is not that customer).
void sceltaSoloDallaLista(QComboBox *c, std::function<void(int)> g);
// A name typed into an editable list box, the box's own completion of it included: once
// the key is released (or the box left), the handler gets the position of the entry the
// text names, compared as the box completes (without regard to case), or -1 for none.
// Text the program writes into the box, and an entry picked, raise nothing here.
void nomeDigitato(QComboBox *c, std::function<void(int)> g);

// A check box or option button clicked with the mouse, handled once the button has its
// new state (a mouseUp handler still sees the old one). Code that checks it does not count.
void dopoClicDelMouse(QAbstractButton *b, Gestore g);
// The same for a click with the mouse or the keyboard (Space), told apart by colMouse.
void dopoClic(QAbstractButton *b, std::function<void(bool colMouse)> g);

// Handler as a member function: Eventi::click(ui->Registra, this, &F_X::Registra_Click).
template <class T> void change(QWidget *w, T *o, void (T::*m)()) { change(w, [o, m] { (o->*m)(); }); }
template <class T> void click(QWidget *w, T *o, void (T::*m)()) { click(w, [o, m] { (o->*m)(); }); }
template <class T> void dblClick(QWidget *w, T *o, void (T::*m)()) { dblClick(w, [o, m] { (o->*m)(); }); }
template <class T> void lostFocus(QWidget *w, T *o, void (T::*m)()) { lostFocus(w, [o, m] { (o->*m)(); }); }
template <class T> void gotFocus(QWidget *w, T *o, void (T::*m)()) { gotFocus(w, [o, m] { (o->*m)(); }); }
template <class T> void keyPress(QWidget *w, T *o, void (T::*m)(int &)) { keyPress(w, [o, m](int &k) { (o->*m)(k); }); }

// The amount and hour boxes: a typed point becomes a comma.
void importo(QWidget *box);
// A box's character limit (its maxLength) for typing only: a text the program writes
// into the box is kept whole. Finestre applies it to every box of a window it loads.
void limiteDigitazione(QLineEdit *box);
void limitiSoloDigitazione(QWidget *finestra);
// A box that gets the focus from the keyboard or from the program (not from a mouse
// click, nor back from a message box or a list) selects what it holds, so that a key
// typed replaces it, as in a spreadsheet's cell, and Esc puts back what it held
// (escRimette). The cell editors and entry rows of the grids are such boxes.
void sostituzione(QWidget *box);
// Esc in the box, when the window has no use for it, puts back what the box held before
// the first key typed into it since the focus came (Enter takes what was typed; the
// program writing it between keys starts again): a box that a grid's row fills.
void escRimette(QWidget *box);
// Gives the box the focus with what it holds selected (a value the program just put
// there, for the user to keep with Enter or replace by typing).
void apri(QWidget *box);
// From now on, in every window of the program: Tab and Shift+Tab move the focus out of
// a multi-line box, as they do out of any other box (Enter still starts a new line);
// Down and Up in a list box whose typed text was completed to an entry go from that
// entry, so Down on "Mario" completed to "Mario Rossi" chooses Mario Rossi. Called by
// the window registry; installing twice does nothing.
void tastieraDelProgramma();
// Esc anywhere in the window runs the handler (a list open in it closes first).
void esc(QWidget *finestra, Gestore g);
// A list box whose entries the arrows never choose (its window takes them away): Down on
// a completed name leaves it alone too.
void senzaSceltaDalleFrecce(QComboBox *c);
// Tab from the tab bar enters the page shown before anything below the tabs: each page's
// boxes come right after the bar in the window's focus chain, in their own order. Called
// once the pages hold all their boxes (panels put in by code included).
void pagineDopoLeSchede(QTabWidget *schede);
// The entry chain of a window: Enter in a box moves the focus to the next one and is
// consumed. Enter in the last box is left to the window's own handlers.
void catena(std::initializer_list<QWidget *> caselle);

} // namespace Eventi
