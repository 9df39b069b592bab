#pragma once
// The check of a window's boxes before anything is written: each box's text goes
// through the rules of record/ControlliValori.h, and at the first fault its tab comes to
// the front, the message is shown and the focus goes to the box.
//
//     // before the write transaction, in the order of the window's boxes:
//     if (!core::controllaCampi({
//             {ui->Indirizzo, "TabellaClienti", "Indirizzo"},                  // a text
//             {ui->Prezzo, "TabellaInterventi", "PrezzoDocumento", core::Genere::Importo},
//             {ui->Lettura, "TabellaLetture", "Lettura", core::Genere::Intero},
//             {ui->Numero, "TabellaInterventi", "NumeroIntervento", core::Genere::NumeroDocumento},
//         }))
//         return;                 // message shown, its tab in front, focus on the box
//     s.prezzo = core::importo(ui->Prezzo->text());       // read by the same routine
//     s.numero = core::intero(ui->Numero->text());
//
// The rules themselves and their messages: record/ControlliValori.h.

#include "record/ControlliValori.h"

#include <QString>
#include <limits>
#include <optional>
#include <vector>

class QWidget;

namespace core {

// That text's box (the window's, found by the field: the binding's casellaDi) brought
// forward, then the length message.
void avvisaTroppoLungo(QWidget *casella, const EccedenzaCasella &e);

// ---- The check of a window's boxes ----

struct Casella {
    QWidget *casella = nullptr;   // QLineEdit, QComboBox, QPlainTextEdit, QTextEdit
    QString tabella;
    QString campo;
    Genere genere = Genere::Testo;
    // The text that is written when it is not the box's own (a value built from it).
    std::optional<QString> testo = std::nullopt;
    // Intero only: the accepted range.
    qint64 minimo = std::numeric_limits<qint64>::min();
    qint64 massimo = std::numeric_limits<qint64>::max();
};

// The text a box holds (editable combo: its edit text).
QString testoCasella(const QWidget *casella);

// Checks every box in order. At the first fault: the tab that holds the box comes to
// the front, the message is shown, the focus goes to the box; false.
bool controllaCampi(const std::vector<Casella> &caselle);

// The number a browse button starts from: the whole number the box's text begins with
// (none: 0).
qint64 numeroDaScorrere(const QWidget *casella);

// Brings the tab pages that hold the box to the front and gives it the focus.
void mostraCasella(QWidget *casella);

// ---- Required boxes ----

// What the user reads beside the box: its buddy label, else the name it was given
// (accessibleName: a box whose caption is no label, such as a grid's heading), else a tick
// box's or option button's own caption, else the label before it on its row (its layout,
// or the window's geometry), else the label above it, else the title of the frame or tab
// page it sits in when that frame or page holds no label; the mnemonic and a closing ":"
// taken off, a label of markup read as plain text. The objectName when none is found.
QString etichettaCasella(const QWidget *casella);
// "VALORIZZARE IN MODO CORRETTO I CAMPI OBBLIGATORI: IL CAMPO <etichetta> E' VUOTO O NON
// E' CORRETTO"
QString messaggioCampoObbligatorio(const QWidget *casella);
// A required box left empty or wrong: its tab to the front, the message, the focus on it.
void avvisaCampoObbligatorio(QWidget *casella);
// A box a sheet's own checks refused, with their message: the required-box message names
// the box (avvisaCampoObbligatorio); any other is shown with the box on view and focused.
void avvisaCasella(QWidget *casella, const QString &messaggio);

// ---- The customer's name ----

// The name a save is about to write (empty: the caller's own required check speaks)
// checked before anything is written: on a refusal the message, the focus on the box, false.
bool controllaNomeCliente(QWidget *casella, const QString &nome);

} // namespace core
