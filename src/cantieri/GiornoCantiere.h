#pragma once
// The day log of the job-site sheet: the day list, the day's date, title and note and its
// four grids as read from the archive, and the day as a save takes it from them. The
// sheet's window owns one.

#include "cantieri/Cantiere.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace Ui { class F_Cantieri; }
namespace core { class Scheda; }
class QWidget;

namespace cantieri {

class RigheCantiere;

class GiornoCantiere : public QObject {
    Q_OBJECT

public:
    // indice: the key of the job site shown (0: none).
    GiornoCantiere(Ui::F_Cantieri *forma, core::Scheda &scheda, RigheCantiere &righe, std::function<qint64()> indice,
                   QObject *parent);

    void CaricaListBox();
    void CaricaNote();
    void Giorni_Click(int riga);
    void Command7_Click();   // "Nuovo Giorno"
    void Command3_Click();   // "Cancella Giorno Selezionato"
    // The day's boxes emptied, no day taken from the list.
    void svuota();
    // No day and no list: a new job site.
    void dimentica();
    // The grids and the note read for the day the boxes name (none without a date).
    void caricaNelleGriglie();

    // The day last taken from the day list.
    std::optional<Giorno> caricato() const { return m_giornoCaricato; }
    // The day as its grids were read, with its rows' keys: what a save starts from.
    const std::optional<GiornoDaSalvare> &letto() const { return m_giornoLetto; }
    // The day the boxes name, and the day as a save writes it (none without a date).
    Giorno deiCampi() const;
    std::optional<GiornoDaSalvare> daiCampi() const;
    // The day the grids show, with its rows: the one the boxes name, else the one the grids
    // were read under; none when they show no stored day.
    std::optional<GiornoDaSalvare> mostrato() const;
    // What a job site deleted meanwhile holds when stored again as the sheet shows it.
    QString comeRegistrataDiNuovo(const std::optional<GiornoDaSalvare> &mostrato) const;
    // The day's boxes before a save: false, said at the box, when the day would be lost.
    bool controlla() const;
    // The box of a text of the day the save found too long; nullptr for another text.
    QWidget *casellaDelTesto(const Eccedenza &e) const;

private:
    GiornoDaSalvare righeDelleGriglie(const Giorno &giorno) const;
    // Something typed into the day since its grids were read: a title, the note, a row.
    bool conContenuto() const;
    // The note and every cell of the day's grids, as they show now.
    QStringList comeMostrato() const;
    void impagina(Genere genere, bool letta);
    // The list's item of that day marked alone (none when it is not listed).
    void segna(const std::optional<Giorno> &giorno);
    // Another workstation renamed or moved the listed day: said, the list read again, the
    // day marked as it is now.
    void avvisaModificato(const Giorno &elencato, const Giorno &ora);

    Ui::F_Cantieri *ui;
    core::Scheda &m_scheda;
    RigheCantiere &m_righe;
    std::function<qint64()> m_indice;
    std::vector<GiornoInElenco> m_giorni;    // the day list's items, in order
    std::optional<Giorno> m_giornoCaricato;  // DataGiornoCaricato, TitoloGiornoCaricato
    std::optional<GiornoDaSalvare> m_giornoLetto;
    QStringList m_giornoComeLetto;           // comeMostrato() when the grids were last read
};

} // namespace cantieri
