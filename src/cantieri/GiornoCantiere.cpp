#include "cantieri/GiornoCantiere.h"
#include "ui_F_Cantieri.h"

#include "cantieri/RigheCantiere.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/RigaDiInserimento.h"
#include "core/Scheda.h"
#include "record/Routines.h"
#include "platform/Dialoghi.h"
#include "platform/Griglia.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <algorithm>

namespace cantieri {

namespace {

db::Database &archivio() { return Archivio::apri(); }

// The fields a day grid's visible columns show, in their order.
QStringList campiColonne(Genere g)
{
    switch (g) {
    case Genere::Tecnici: return {"Descrizione", "Qta", "PrezzoUnitario", "PrezzoTotale"};
    case Genere::Materiali: return {"Descrizione", "UM", "Qta", "PrezzoUnitario", "PrezzoTotale"};
    case Genere::Spese:
    case Genere::Collaboratori: return {"Descrizione", "PrezzoTotale"};
    }
    return {};
}

// Their headings, as the rows' description names the fields.
QStringList colonne(Genere g)
{
    QStringList titoli;
    for (const QString &campo : campiColonne(g))
        titoli << titoloColonna(g, campo);
    return titoli;
}

// A grid row that holds nothing: no stored row behind it, no text, no amount.
bool rigaVuota(const Griglia &g, int r, Genere genere)
{
    if (core::intero(g.textMatrix(r, 0)) != 0)
        return false;
    const int testi = genere == Genere::Materiali ? 6 : 5;   // the description, and the unit
    for (int c = 4; c < g.cols(); ++c) {
        const QString t = g.textMatrix(r, c).trimmed();
        if (c < testi ? !t.isEmpty() : core::importo(t) != 0)
            return false;
    }
    return true;
}

} // namespace

GiornoCantiere::GiornoCantiere(Ui::F_Cantieri *forma, core::Scheda &scheda, RigheCantiere &righe,
                               std::function<qint64()> indice, QObject *parent)
    : QObject(parent), ui(forma), m_scheda(scheda), m_righe(righe), m_indice(std::move(indice))
{
    connect(ui->Giorni, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Giorni_Click(ui->Giorni->row(item)); });
    connect(ui->Command7, &QPushButton::clicked, this, &GiornoCantiere::Command7_Click);
    connect(ui->Command3, &QPushButton::clicked, this, &GiornoCantiere::Command3_Click);
}

QWidget *GiornoCantiere::casellaDelTesto(const Eccedenza &e) const
{
    // Its title, or a row of one of its grids, which the job site's rule names after the grid.
    if (e.tabella != QLatin1String("TabellaAssociataCantieri"))
        return nullptr;
    if (e.campo == QLatin1String("Titolo"))
        return ui->Titolo;
    for (const auto &[nome, genere] : {std::pair{"GrigliaTecnici", Genere::Tecnici},
                                       std::pair{"GrigliaMateriali", Genere::Materiali},
                                       std::pair{"GrigliaSpese", Genere::Spese},
                                       std::pair{"GrigliaCollaboratori", Genere::Collaboratori}})
        if (e.casella == QLatin1String(nome))
            return RigheCantiere::griglia(ui, genere);
    return nullptr;
}

bool GiornoCantiere::controlla() const
{
    // A day is written only under a real date: a typed date that is none would drop the
    // day and its rows while the header is stored.
    if (!ui->Data->text().isEmpty() && !LeggiData(ui->Data->text()).isValid()) {
        CasellaData::controllaData(ui->Data->text());
        core::mostraCasella(ui->Data);
        return false;
    }
    // No date at all drops the same way what was typed into the day.
    if (ui->Data->text().isEmpty() && conContenuto()) {
        CasellaData::avvisaDataErrata();
        core::mostraCasella(ui->Data);
        return false;
    }
    return true;
}

bool GiornoCantiere::conContenuto() const
{
    // The rows and note the sheet opened on (the day of its date box, which it then
    // emptied) are stored already: only what changed since would be lost.
    return !ui->Titolo->text().isEmpty() || comeMostrato() != m_giornoComeLetto;
}

QStringList GiornoCantiere::comeMostrato() const
{
    QStringList celle{ui->NoteGiorno->toPlainText()};
    for (Genere genere : Generi) {
        const Griglia *g = RigheCantiere::griglia(ui, genere);
        for (int r = 1; r < g->rows(); ++r) {
            if (rigaVuota(*g, r, genere))
                continue;
            celle << QString();   // where a row begins
            for (int c = 0; c < g->cols(); ++c)
                if (c == 0 || c >= 4)
                    celle << g->textMatrix(r, c);
        }
    }
    return celle;
}

Giorno GiornoCantiere::deiCampi() const
{
    return {LeggiData(ui->Data->text()), ui->Titolo->text()};
}

std::optional<GiornoDaSalvare> GiornoCantiere::daiCampi() const
{
    const Giorno giorno = deiCampi();
    if (!giorno.data.isValid())
        return std::nullopt;
    GiornoDaSalvare g = righeDelleGriglie(giorno);
    g.caricato = m_giornoCaricato;
    // The day is known by its header row, whatever it is named now.
    if (m_giornoLetto && m_giornoCaricato && m_giornoLetto->giorno == *m_giornoCaricato)
        g.indiceIntestazione = m_giornoLetto->indiceIntestazione;
    return g;
}

std::optional<GiornoDaSalvare> GiornoCantiere::mostrato() const
{
    if (auto g = daiCampi())
        return g;
    const bool conRighe = m_giornoLetto
        && (m_giornoLetto->indiceIntestazione != 0
            || std::any_of(m_giornoLetto->righe.begin(), m_giornoLetto->righe.end(),
                           [](const std::vector<RigaGiorno> &r) { return !r.empty(); }));
    if (!conRighe)
        return std::nullopt;
    // The sheet opened on the day of its date box, which it then emptied: the grids still
    // show that day's rows.
    GiornoDaSalvare g = righeDelleGriglie(m_giornoLetto->giorno);
    g.caricato = m_giornoLetto->giorno;
    return g;
}

QString GiornoCantiere::comeRegistrataDiNuovo(const std::optional<GiornoDaSalvare> &mostrato) const
{
    const std::optional<Giorno> tenuto = mostrato ? mostrato->caricato : std::nullopt;
    const bool altri = std::any_of(m_giorni.begin(), m_giorni.end(), [&](const GiornoInElenco &e) {
        const Giorno &d = e.giorno;
        return !tenuto || d.data != tenuto->data || d.titolo.compare(tenuto->titolo, Qt::CaseInsensitive) != 0;
    });
    if (!altri)
        return QStringLiteral("CON TUTTE LE SUE RIGHE");
    // The rows of the days the sheet does not show are gone with the job site.
    if (mostrato)
        return QStringLiteral("CON LE SOLE RIGHE DEL GIORNO ")
               + (mostrato->giorno.titolo.isEmpty() ? TestoData(mostrato->giorno.data) : mostrato->giorno.testo())
               + QStringLiteral(" (GLI ALTRI SUOI GIORNI NON SONO SULLA SCHEDA E NON VENGONO REGISTRATI)");
    return QStringLiteral("SENZA I SUOI GIORNI (NON SONO SULLA SCHEDA E NON VENGONO REGISTRATI)");
}

GiornoDaSalvare GiornoCantiere::righeDelleGriglie(const Giorno &giorno) const
{
    GiornoDaSalvare g;
    g.giorno = giorno;
    g.note = ui->NoteGiorno->toPlainText();
    for (Genere genere : Generi) {
        const Griglia *gr = RigheCantiere::griglia(ui, genere);
        auto &righe = g.righe[size_t(genere)];
        for (int r = 1; r < gr->rows(); ++r) {
            // A grid never laid out, or a row never filled, is no row of the day.
            if (rigaVuota(*gr, r, genere))
                continue;
            RigaGiorno riga;
            riga.indice = core::intero(gr->textMatrix(r, 0));
            riga.descrizione = gr->textMatrix(r, 4);
            const auto numero = [&](int colonna) { return core::importo(gr->textMatrix(r, colonna)); };
            switch (genere) {
            case Genere::Tecnici:
                riga.qta = numero(5);
                riga.prezzoUnitario = numero(6);
                riga.prezzoTotale = numero(7);
                break;
            case Genere::Materiali:
                riga.um = gr->textMatrix(r, 5);
                riga.qta = numero(6);
                riga.prezzoUnitario = numero(7);
                riga.prezzoTotale = numero(8);
                break;
            case Genere::Spese:
            case Genere::Collaboratori:
                riga.prezzoTotale = numero(5);
                break;
            }
            righe.push_back(riga);
        }
    }
    return g;
}

// ---- The list ------------------------------------------------------------------

void GiornoCantiere::svuota()
{
    auto scrive = m_scheda.scrittura();
    ui->NoteGiorno->clear();
    ui->Data->clear();
    ui->Titolo->clear();
    m_giornoCaricato.reset();
}

void GiornoCantiere::CaricaListBox()
{
    std::vector<GiornoInElenco> elenco;
    const qint64 chiave = m_indice();
    if (chiave != 0)
        Archivio::tentaInSilenzio([&] { elenco = elencoGiorni(archivio(), chiave); });
    ui->Giorni->clear();
    m_giorni = elenco;
    for (const GiornoInElenco &g : m_giorni)
        ui->Giorni->addItem(g.giorno.testo());
    ui->Giorni->clearSelection();
}

void GiornoCantiere::segna(const std::optional<Giorno> &giorno)
{
    ui->Giorni->clearSelection();
    for (size_t i = 0; giorno && i < m_giorni.size(); ++i)
        if (m_giorni[i].giorno == *giorno)
            ui->Giorni->item(int(i))->setSelected(true);
}

void GiornoCantiere::CaricaNote()
{
    QString testo;
    const Giorno g = deiCampi();
    Archivio::tentaInSilenzio([&] { testo = nota(archivio(), m_indice(), g); });
    auto scrive = m_scheda.scrittura();
    ui->NoteGiorno->setPlainText(testo);
}

void GiornoCantiere::Giorni_Click(int riga)
{
    if (riga < 0 || riga >= int(m_giorni.size()))
        return;
    const GiornoInElenco elencato = m_giorni[size_t(riga)];
    if (!m_scheda.lascia()) {
        // The sheet stays as it was: the mark goes back to the day shown.
        segna(m_giornoCaricato);
        return;
    }
    // The list may be older than the day: another workstation may have renamed it, moved it
    // to another date or deleted it since. The day is found by its key, as it is now; an
    // error reading it is said and loads nothing, since the day as listed may be stale.
    std::optional<Giorno> ora;
    const qint64 cantiere = m_indice();
    if (!Archivio::tenta([&] { ora = giornoDellElenco(archivio(), cantiere, elencato); })) {
        segna(m_giornoCaricato);
        return;
    }
    if (!ora) {
        Dialoghi::messaggio(QStringLiteral("IL GIORNO ") + elencato.giorno.testo()
                                + QStringLiteral(" E' STATO CANCELLATO DA UN'ALTRA POSTAZIONE"),
                            Dialoghi::Icona::Avviso);
        CaricaListBox();
        segna(m_giornoCaricato);
        return;
    }
    const Giorno scelto = *ora;
    if (scelto != elencato.giorno)
        avvisaModificato(elencato.giorno, scelto);
    segna(scelto);
    {
        auto scrive = m_scheda.scrittura();
        ui->Data->setText(TestoData(scelto.data));
        ui->Titolo->setText(scelto.titolo);
    }
    m_giornoCaricato = scelto;
    caricaNelleGriglie();
    m_righe.AggiornaInterventiAssociati_Click();
    m_scheda.azzeraModificato();
}

void GiornoCantiere::Command7_Click()
{
    if (!m_scheda.lascia())
        return;
    ui->Giorni->clearSelection();
    svuota();
    caricaNelleGriglie();
    m_righe.AggiornaInterventiAssociati_Click();
    ui->Data->setFocus();
}

void GiornoCantiere::avvisaModificato(const Giorno &elencato, const Giorno &ora)
{
    Dialoghi::messaggio(QStringLiteral("IL GIORNO ") + elencato.testo()
                            + QStringLiteral(" E' STATO MODIFICATO DA UN'ALTRA POSTAZIONE: ORA E' ") + ora.testo(),
                        Dialoghi::Icona::Informazione);
    CaricaListBox();
    segna(ora);
}

void GiornoCantiere::Command3_Click()
{
    const QList<QListWidgetItem *> marcati = ui->Giorni->selectedItems();
    if (marcati.isEmpty()) {
        Dialoghi::messaggio(QString::fromUtf8(MessaggioSelezionareGiorni));
        return;
    }
    const int riga = ui->Giorni->row(marcati.first());
    if (riga < 0 || riga >= int(m_giorni.size()))
        return;
    const GiornoInElenco elencato = m_giorni[size_t(riga)];
    const qint64 chiave = m_indice();
    // As the pick does: the list may be older than the day. The question names the day as
    // it is now, and the delete takes it only if it is still so when it writes.
    std::optional<Giorno> ora;
    if (!Archivio::tenta([&] { ora = giornoDellElenco(archivio(), chiave, elencato); }))
        return;
    EliminazioneGiorno fatta{ora};
    if (ora) {
        if (*ora != elencato.giorno)
            avvisaModificato(elencato.giorno, *ora);
        if (Dialoghi::messaggio(QStringLiteral("ATTENZIONE QUESTA OPERAZIONE CANCELLERA' IL GIORNO ") + ora->testo()
                                    + QStringLiteral(" , CONTINUARE?"),
                                Dialoghi::Icona::Informazione, Dialoghi::Pulsanti::SiNo)
            != Dialoghi::Risposta::Si)
            return;
        if (!Archivio::tenta([&] { fatta = eliminaGiorno(archivio(), chiave, {*ora, elencato.chiave}, *ora); }))
            return;
        if (!fatta.eliminata && fatta.ora) {
            avvisaModificato(*ora, *fatta.ora);
            return;
        }
    }
    // Deleted here or before, the day is stored no more.
    svuota();
    caricaNelleGriglie();
    m_righe.AggiornaInterventiAssociati_Click();
    CaricaListBox();
    if (fatta.eliminata)
        Dialoghi::messaggio(QString::fromUtf8(MessaggioCancellazione), Dialoghi::Icona::Informazione);
    else
        Dialoghi::messaggio(QStringLiteral("IL GIORNO ") + (ora ? *ora : elencato.giorno).testo()
                                + QStringLiteral(" ERA GIA' STATO CANCELLATO."),
                            Dialoghi::Icona::Informazione);
}

void GiornoCantiere::dimentica()
{
    {
        auto scrive = m_scheda.scrittura();
        for (QLineEdit *e : {ui->Data, ui->Titolo})
            e->clear();
        ui->NoteGiorno->clear();
    }
    m_giornoCaricato.reset();
    ui->Giorni->clear();
    m_giorni.clear();
}

// ---- Grids ---------------------------------------------------------------------

void GiornoCantiere::caricaNelleGriglie()
{
    const Giorno giorno = deiCampi();
    const qint64 chiave = m_indice();
    for (Genere genere : Generi) {
        RigheCantiere::griglia(ui, genere)->setRows(1);
        m_righe.riga(genere)->dimenticaRipresa();
    }
    m_giornoLetto.reset();
    QString testo;
    // The note, the grids and the rows the save starts from come from one moment.
    const bool letta = Archivio::tentaInSilenzio([&] {
        db::Transazione lettura(archivio());
        for (Genere genere : Generi)
            RigheCantiere::griglia(ui, genere)->riempi(archivio(), sqlGriglia(genere), valoriGriglia(genere, chiave, giorno));
        testo = nota(archivio(), chiave, giorno);
        if (chiave != 0 && giorno.data.isValid())
            m_giornoLetto = caricaGiorno(archivio(), chiave, giorno);
        lettura.conferma();
    });
    for (Genere genere : Generi)
        impagina(genere, letta);
    auto scrive = m_scheda.scrittura();
    ui->NoteGiorno->setPlainText(testo);
    m_giornoComeLetto = comeMostrato();
}

void GiornoCantiere::impagina(Genere genere, bool letta)
{
    Griglia *g = RigheCantiere::griglia(ui, genere);
    if (letta)
        m_righe.formattaImporti(genere);
    // Columns as the query has them, even when no row came back.
    const QStringList visibili = colonne(genere);
    const auto &caselle = m_righe.riga(genere)->ripresa;
    // The four keys hidden, then each shown column as wide as the box its row is typed in.
    std::vector<griglie::Colonna> colonneGriglia(4);
    for (int i = 0; i < visibili.size(); ++i) {
        const QWidget *casella = i < caselle.size() ? caselle[i].casella : nullptr;
        colonneGriglia.push_back({visibili[i], Aspetto::twip(casella ? casella->width() : 60) + 20});
    }
    for (int c : RigheCantiere::colonneImporto(genere))
        if (c < int(colonneGriglia.size()))
            colonneGriglia[size_t(c)].valorePiuLargo = Griglia::importoPiuLargo();
    g->impostaColonne(colonneGriglia);
}

} // namespace cantieri
