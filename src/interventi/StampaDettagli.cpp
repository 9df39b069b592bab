/*
 * Lays out the detail text of a printed call as fixed-width lines, and picks the template and its
 * file name. preparaStampaDettagli first measures the amounts of the parts, then walks the
 * equipment, putting under each piece its note and the parts whose key matches, and ends with the
 * parts tied to no equipment under a heading of their own. Cells are padded through one helper, so
 * the headings and rows of a table line up only while both use the same width constants and the
 * same measured widths. It works from its arguments alone and reads no database.
 */
#include "interventi/StampaDettagli.h"

#include "record/Routines.h"
#include "record/RigheStampa.h"

#include <algorithm>

namespace interventi {

namespace {

// A value at its fixed width: cut, or padded on the right with blanks.
QString campo(const QString &valore, int larghezza)
{
    // The last argument makes leftJustified cut as well as pad: at width 5, "AB" gains three
    // blanks and "ABCDEFG" becomes "ABCDE". Without it a long description would push the columns
    // after it to the right.
    return valore.leftJustified(larghezza, u' ', true);
}

namespace larghezza {
constexpr int codiceApparecchiatura = 10;
constexpr int descrizioneApparecchiatura = 30;
constexpr int serialeApparecchiatura = 10;
constexpr int dataCollaudo = 10;
constexpr int installatore = 20;
constexpr int tipoMovimento = 12;
constexpr int codiceArticolo = 10;
constexpr int descrizioneArticolo = 30;
constexpr int quantita = 5;
constexpr int prezzo = 8;
constexpr int serialeArticolo = 10;
} // namespace larghezza

const QString barra = QStringLiteral("|");

// Amounts keep their width from the table above, or take the widest value of the
// sheet: cut, they would read as other amounts.
struct Larghezze {
    int quantita = larghezza::quantita;
    int prezzo = larghezza::prezzo;
};

// The constants are the minimum and the widest text wins. It is measured over every part, fitted
// or free, so both kinds of line share the result: quantities of 3 and 7 characters give a column
// of 7, and with no parts the widths stay at 5 and 8.
Larghezze larghezze(const QList<RigaPezzo> &pezzi)
{
    Larghezze l;
    for (const RigaPezzo &p : pezzi) {
        l.quantita = std::max(l.quantita, int(p.qta.size()));
        l.prezzo = std::max(l.prezzo, int(p.prezzo.size()));
    }
    return l;
}

QStringList intestazioneApparecchiature()
{
    return {
        QString(35, u'<') + QStringLiteral(" APPARECCHIATURE DEL CLIENTE ") + QString(35, u'>'),
        campo(QStringLiteral("CODICE"), larghezza::codiceApparecchiatura) + barra
            + campo(QStringLiteral("DESCRIZIONE"), larghezza::descrizioneApparecchiatura) + barra
            + campo(QStringLiteral("SERIALE"), larghezza::serialeApparecchiatura) + barra
            + campo(QStringLiteral("DATA COLL."), larghezza::dataCollaudo) + barra
            + campo(QStringLiteral("INSTALLATORE"), larghezza::installatore),
        Stampe::righello(),
    };
}

QStringList intestazionePezzi(bool prezziInStampa, const Larghezze &l)
{
    QString titoli = campo(QStringLiteral("TIPO"), larghezza::tipoMovimento) + barra
                     + campo(QStringLiteral("CODICE"), larghezza::codiceArticolo) + barra
                     + campo(QStringLiteral("DESCRIZIONE"), larghezza::descrizioneArticolo) + barra
                     + campo(QStringLiteral("QTA"), l.quantita) + barra;
    // Must follow the same flag as the price cell in rigaPezzoLibero, or the serials would stand
    // under the wrong title.
    if (prezziInStampa)
        titoli += campo(QStringLiteral("PREZZO"), l.prezzo) + barra;
    titoli += campo(QStringLiteral("SERIALE"), larghezza::serialeArticolo);
    return {
        QString(35, u'<') + QStringLiteral(" PEZZI SOSTITUITI O ALTRO ") + QString(34, u'>'),
        titoli,
        QString(98, u'-'),
    };
}

QString rigaApparecchiatura(const RigaApparecchiatura &a)
{
    return campo(a.codiceArticolo, larghezza::codiceApparecchiatura) + barra
           + campo(a.descrizioneArticolo, larghezza::descrizioneApparecchiatura) + barra
           + campo(a.seriale, larghezza::serialeApparecchiatura) + barra
           + campo(a.dataCollaudo, larghezza::dataCollaudo) + barra
           + campo(a.installatore, larghezza::installatore);
}

// A fitted part prints under its equipment, whose columns are not its own, so each value after the
// movement type and code is told apart by a label or a blank instead of a bar.
QString rigaPezzoMontato(const RigaPezzo &p, bool prezziInStampa, const Larghezze &l)
{
    QString riga = QStringLiteral(" >> ") + campo(p.tipoMovimento, larghezza::tipoMovimento)
                   + QStringLiteral(" Cod. ") + campo(p.codiceArticolo, larghezza::codiceArticolo)
                   + u' ' + campo(p.descrizioneArticolo, larghezza::descrizioneArticolo)
                   + QStringLiteral(" Qtà ") + campo(p.qta, l.quantita);
    if (prezziInStampa)
        riga += QStringLiteral(" € ") + campo(p.prezzo, l.prezzo);
    riga += QStringLiteral(" # ") + campo(p.seriale, larghezza::serialeArticolo);
    return riga;
}

QString rigaPezzoLibero(const RigaPezzo &p, bool prezziInStampa, const Larghezze &l)
{
    QString riga = campo(p.tipoMovimento, larghezza::tipoMovimento) + barra
                   + campo(p.codiceArticolo, larghezza::codiceArticolo) + barra
                   + campo(p.descrizioneArticolo, larghezza::descrizioneArticolo) + barra
                   + campo(p.qta, l.quantita) + barra;
    if (prezziInStampa)
        riga += campo(p.prezzo, l.prezzo) + barra;
    riga += campo(p.seriale, larghezza::serialeArticolo);
    return riga;
}

// A note longer than a stored line goes on over as many lines as it needs,
// rather than stopping the print there.
QStringList righeNota(const QString &nota)
{
    QStringList righe;
    // A note of 450 characters gives pieces starting at 0, 200 and 400, the last one 50 long,
    // since mid stops at the end of the text. An empty note gives no line.
    for (qsizetype da = 0; da < nota.size(); da += LunghezzaMassimaRigaStampa)
        righe << nota.mid(da, LunghezzaMassimaRigaStampa);
    return righe;
}

} // namespace

QStringList preparaStampaDettagli(const QList<RigaApparecchiatura> &apparecchiature,
                                  const QList<RigaPezzo> &pezzi, bool prezziInStampa)
{
    const Larghezze l = larghezze(pezzi);
    QStringList righe;
    // Depends on the grid having rows, not on work done: the heading prints even when no piece is
    // marked.
    if (!apparecchiature.isEmpty())
        righe << intestazioneApparecchiature();

    for (const RigaApparecchiatura &a : apparecchiature) {
        if (Val(a.interventoEffettuato) == 1) {
            righe << rigaApparecchiatura(a);
            // The note belongs to the equipment line, so a piece not marked as worked on prints
            // neither.
            if (!a.note.isEmpty())
                righe << righeNota(a.note);
        }
        // Keys and marks are compared as the numbers the cells begin with.
        // A key of 0 would claim the free parts too and print them twice.
        const double chiave = Val(a.indice);
        if (chiave == 0)
            continue;
        for (const RigaPezzo &p : pezzi) {
            if (Val(p.apparecchiatura) == chiave)
                righe << rigaPezzoMontato(p, prezziInStampa, l);
        }
    }

    bool intestati = false;
    // Second pass, for the parts the loop above cannot have printed: it skips key 0, and this one
    // takes nothing else.
    for (const RigaPezzo &p : pezzi) {
        if (Val(p.apparecchiatura) != 0)
            continue;
        // The heading waits for the first free part, so a sheet with only fitted parts gets no
        // empty table.
        if (!intestati) {
            righe << QString() << intestazionePezzi(prezziInStampa, l);
            intestati = true;
        }
        righe << rigaPezzoLibero(p, prezziInStampa, l);
    }

    // Closes the text with an empty line, so the result holds at least one entry even without
    // equipment or parts.
    righe << QString();
    return righe;
}

ModelloScheda sceltaModelloScheda(bool esistonoArticoli, bool esistonoApparecchiature,
                                  bool stampaBase, bool conPrezzi)
{
    // Either kind of row is enough, and stampaBase is then not looked at. This is also the one
    // branch that hands over the price choice.
    if (esistonoArticoli || esistonoApparecchiature) {
        return {QStringLiteral("schedaintervento3"),
                QStringLiteral("ConPrezzi;") + (conPrezzi ? u'1' : u'0') + QStringLiteral(";TRUE")};
    }
    if (stampaBase)
        return {QStringLiteral("schedaintervento"), QString()};
    return {QStringLiteral("schedaintervento2senzaarticoli"), QString()};
}

QString nomeFileModello(const QString &nomeBase, const QString &nomePersonalizzazione)
{
    if (nomePersonalizzazione.isEmpty())
        return nomeBase + QStringLiteral(".rpt");
    return nomeBase + u'-' + nomePersonalizzazione + QStringLiteral(".rpt");
}

} // namespace interventi
