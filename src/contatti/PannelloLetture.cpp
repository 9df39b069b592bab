/*
 * Drives the readings tab: it lists the readings of the current article and customer, stores or
 * deletes one, and shows the billing of the period. The text boxes are the working state:
 * IndiceRecordContatore holds the key of the reading picked, Dal and Al the period, and the
 * discount boxes feed the totals. A click on the grid fills the reading's boxes, Ins_Click or
 * CancellaRiga_Click acts on them, and a successful write empties them and reloads the list.
 * Because reloading reads the boxes again, they must be cleared before it. Database work goes
 * through passo, and ContestoLetture says which piece is current.
 */
#include "contatti/PannelloLetture.h"
#include "ui_F_ApparecchiatureCliente.h"

#include "contatti/Letture.h"
#include "core/Archivio.h"
#include "core/Aspetto.h"
#include "core/CasellaData.h"
#include "core/ControlliCampi.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "platform/Dialoghi.h"
#include "platform/FuoriVista.h"
#include "record/Routines.h"

#include <QTimer>

namespace contatti {

namespace {

constexpr quint32 ColoreLetture = 0x80FF80;       // the article has readings
constexpr quint32 ColoreNessunaLettura = 0x808080;

// Columns of the readings grid.
enum ColonnaLetture { LetIndice, LetArticolo, LetCliente, LetData, LetContatore1, LetContatore2, ColonneLetture };

qint64 chiave(const QString &testo)
{
    return core::intero(testo);
}

} // namespace

void riempiGriglia(Griglia *g, const db::Risultato &r, int colonne)
{
    // Cutting back to the title row first drops the old rows, so none of their cells survive a
    // shorter or narrower result. Three readings then make four grid rows, with result row i in
    // grid row i + 1.
    g->setRows(1);
    g->setCols(colonne);
    g->setRows(r.conta() + 1);
    for (int i = 0; i < r.conta(); ++i) {
        const QVariantList &valori = r.righe[size_t(i)];
        // Bounded by both counts: extra values are ignored, and a short row leaves its last cells
        // unset.
        for (int c = 0; c < colonne && c < valori.size(); ++c)
            g->setTextMatrix(i + 1, c, Griglia::testoValore(valori.at(c)));
    }
}

bool passo(const std::function<void(db::Database &)> &f)
{
    // The archive is opened inside the guarded call, so a failure to open it is handled like a
    // failure of the step itself.
    return Archivio::tenta([&] { f(Archivio::apri()); });
}

void mostraEsito(const QStringList &messaggi)
{
    for (const QString &m : messaggi)
        Dialoghi::messaggio(m, Dialoghi::Icona::Critico);
}

// Tells two failures apart: a database error has already been shown by passo and esito is then not
// looked at, while a refusal arrives in esito and is shown here. Callers clear their boxes only on
// true, so the user's entries survive either failure.
bool eseguito(const std::function<Salvataggio(db::Database &)> &scrittura)
{
    Salvataggio esito;
    if (!passo([&](db::Database &d) { esito = scrittura(d); }))
        return false;
    if (!riuscito(esito)) {
        mostraEsito(esito.messaggi);
        return false;
    }
    return true;
}

PannelloLetture::PannelloLetture(ContestoLetture &contesto, Ui::F_ApparecchiatureCliente *ui_, QObject *parent)
    : QObject(parent), m_contesto(contesto), ui(ui_)
{
    Aspetto::sfondo(ui->ShapeContatore, ColoreNessunaLettura);
    connect(ui->Ins, &QPushButton::clicked, this, &PannelloLetture::Ins_Click);
    connect(ui->Command6, &QPushButton::clicked, this, &PannelloLetture::Command6_Click);
    connect(ui->Command7, &QPushButton::clicked, this, &PannelloLetture::Command7_Click);
    connect(ui->GrigliaContatore, &Griglia::click, this, [this] { GrigliaContatore_Click(); });
    // The row number only screens out the title. The reading deleted is the one whose key lies in
    // IndiceRecordContatore, as with the Delete key below.
    connect(ui->GrigliaContatore, &Griglia::dblClick, this, [this](int riga) {
        // A double click on the title row names no reading.
        if (riga >= 1)
            CancellaRiga_Click();
    });
    connect(ui->GrigliaContatore, &Griglia::keyPress, this, &PannelloLetture::GrigliaContatore_KeyPress);
    Eventi::keyUp(ui->GrigliaContatore, [this](int tasto, Qt::KeyboardModifiers) {
        if (tasto == Qt::Key_Delete)
            CancellaRiga_Click();
    });
    for (QLineEdit *d : {ui->DataContatore, ui->Dal, ui->Al})
        CasellaData::collega(d);
    Eventi::catena({ui->DataContatore, ui->Contatore1, ui->Contatore2});
    // A click on a reading or a piece puts its values here: Esc takes back the keys typed over them.
    for (QWidget *w : {ui->DataContatore, ui->Contatore1, ui->Contatore2, ui->ScontoContatore1, ui->ScontoContatore2})
        Eventi::escRimette(w);
    // Enter in the last box of a reading stores it. The key is passed by reference and set to 0
    // first, marking it as used before Ins_Click moves the focus.
    Eventi::keyPress(ui->Contatore2, [this](int &tasto) {
        if (tasto == Eventi::Invio) {
            tasto = 0;
            Ins_Click();
        }
    });
    for (QLineEdit *s : {ui->ScontoContatore1, ui->ScontoContatore2}) {
        Eventi::importo(s);
        // A discount passed through is not written again.
        Eventi::lasciataCambiata(s, [this, s] {
            if (!scontoLeggibile(s))
                return;
            // The order matters: the discount is written before the register is read again, so
            // that its row shows the new value, and the totals are worked out last.
            RegistraScontiContatore();
            m_contesto.aggiornaElenco();
            AggiornaContatore_Click();
        });
    }
}

void PannelloLetture::svuota()
{
    // The boxes are emptied before the reload, which takes the period and the discounts from them.
    // The marker is then set directly, without a query.
    PulisciCampiContatore();
    ui->ScontoContatore1->clear();
    ui->ScontoContatore2->clear();
    AggiornaContatore_Click();
    Aspetto::sfondo(ui->ShapeContatore, ColoreNessunaLettura);
}

void PannelloLetture::AggiornaContatore_Click()
{
    AggiornaGrigliaContatore_Click();
}

namespace {

// A period box counts only when it holds a date.
Periodo periodoDi(const QLineEdit *dal, const QLineEdit *al)
{
    return {LeggiData(dal->text()), LeggiData(al->text())};
}

} // namespace

void PannelloLetture::AggiornaGrigliaContatore_Click()
{
    Griglia *g = ui->GrigliaContatore;
    {
        // The inner block ends the life of this object once the rows and totals are in place,
        // before the columns are sized.
        FuoriVista fuori(*g);
        // Emptied ahead of the query: if the query fails, riempiGriglia is not reached and the
        // readings of the previous piece must not stay on show.
        g->setRows(1);
        const qint64 art = m_contesto.articolo(), cli = m_contesto.cliente();
        const Periodo periodo = periodoDi(ui->Dal, ui->Al);
        passo([&](db::Database &d) { riempiGriglia(g, lettureApparecchiatura(d, art, cli, periodo), ColonneLetture); });
        // Runs as a data step of its own, so the totals are attempted even when the list could not
        // be read.
        CalcolaTotali();
    }
    DimensionaGrigliaContatore_Click();
}

void PannelloLetture::DimensionaGrigliaContatore_Click()
{
    // Each shown column as wide as the box its value is typed in.
    const auto larga = [](const QWidget *casella) { return Aspetto::twip(casella->width()) + 20; };
    const Qt::Alignment destra = Qt::AlignRight | Qt::AlignVCenter;
    // The three key columns keep a default entry, with no title or width set here. Their cells are
    // still filled, and GrigliaContatore_Click depends on the one at LetIndice.
    std::vector<griglie::Colonna> colonne(ColonneLetture);
    colonne[LetData] = {QStringLiteral("Data"), larga(ui->DataContatore)};
    colonne[LetContatore1] = {QStringLiteral("Contatore 1"), larga(ui->Contatore1), QString(), destra};
    colonne[LetContatore2] = {QStringLiteral("Contatore 2"), larga(ui->Contatore2), QString(), destra};
    ui->GrigliaContatore->impostaColonne(colonne);
}

void PannelloLetture::CalcolaTotali()
{
    const qint64 art = m_contesto.articolo(), cli = m_contesto.cliente();
    const Periodo periodo = periodoDi(ui->Dal, ui->Al);
    // Discounts come from the boxes rather than from the equipment row, so the totals follow what
    // is on screen.
    const double sconto1 = core::importo(ui->ScontoContatore1->text());
    const double sconto2 = core::importo(ui->ScontoContatore2->text());
    Fatturazione f;
    // On an error the six result boxes keep their earlier texts instead of showing zeros that look
    // like a real result.
    if (!passo([&](db::Database &d) { f = fatturazione(d, art, cli, periodo, sconto1, sconto2); }))
        return;
    const TestiFatturazione t = testiFatturazione(f);
    ui->TotaleContatore1->setText(t.totaleContatore1);
    ui->TotaleContatore2->setText(t.totaleContatore2);
    ui->PrezzoAScatto->setText(t.prezzoAScatto);
    ui->PrezzoAScatto2->setText(t.prezzoAScatto2);
    ui->PrezzoContatore1->setText(t.prezzoContatore1);
    ui->PrezzoContatore2->setText(t.prezzoContatore2);
}

void PannelloLetture::ControllaEsistenzaContatore()
{
    const qint64 art = m_contesto.articolo(), cli = m_contesto.cliente();
    bool esistono = false;
    // When the query fails the marker keeps its colour, since false would then claim that there
    // are no readings.
    if (!passo([&](db::Database &d) { esistono = esistonoLetture(d, art, cli); }))
        return;
    Aspetto::sfondo(ui->ShapeContatore, esistono ? ColoreLetture : ColoreNessunaLettura);
}

// Goes further than dimenticaLetturaScelta by emptying the period too, so the next reload covers
// the whole series.
void PannelloLetture::PulisciCampiContatore()
{
    dimenticaLetturaScelta();
    ui->Dal->clear();
    ui->Al->clear();
}

void PannelloLetture::dimenticaLetturaScelta()
{
    // The key matters most here: while it is filled, Ins_Click rewrites that reading, and once it
    // is empty the same boxes describe a new one.
    ui->IndiceRecordContatore->clear();
    ui->DataContatore->clear();
    ui->Contatore1->clear();
    ui->Contatore2->clear();
}

void PannelloLetture::RegistraScontiContatore()
{
    // Discounts belong to the movement, not to the article, so two pieces of one article can
    // differ although they share their readings. Both are written even when only one box changed.
    const qint64 m = m_contesto.movimento();
    const double sconto1 = core::importo(ui->ScontoContatore1->text());
    const double sconto2 = core::importo(ui->ScontoContatore2->text());
    passo([&](db::Database &d) { registraSconti(d, m, sconto1, sconto2); });
}

bool PannelloLetture::scontoLeggibile(QLineEdit *sconto)
{
    if (core::leggiImporto(sconto->text()))
        return true;
    Dialoghi::messaggio(core::messaggioNonNumero(core::etichettaCasella(sconto)), Dialoghi::Icona::Critico);
    // The focus is still on its way out of the box: it comes back once it has arrived.
    QTimer::singleShot(0, sconto, [sconto] { core::mostraCasella(sconto); });
    return false;
}

void PannelloLetture::Ins_Click()
{
    // A reading in words would be stored as 0 without a word.
    const QString tabella = QStringLiteral("TabellaContatori");
    if (!core::controllaCampi({{ui->Contatore1, tabella, QStringLiteral("Contatore1"), core::Genere::Intero},
                               {ui->Contatore2, tabella, QStringLiteral("Contatore2"), core::Genere::Intero}}))
        return;
    Lettura l;
    // This key chooses between the two kinds of save: the reading picked in the grid is rewritten,
    // and with 0 a new one is added.
    l.indice = chiave(ui->IndiceRecordContatore->text());
    l.indiceArticolo = m_contesto.articolo();
    l.indiceCliente = m_contesto.cliente();
    // An unreadable date is not stopped here: it reaches registraLettura as an invalid one and
    // comes back as a refusal.
    l.data = LeggiData(ui->DataContatore->text());
    l.contatore1 = double(core::intero(ui->Contatore1->text()));
    l.contatore2 = double(core::intero(ui->Contatore2->text()));
    l.cliente = ui->Cliente->text();
    if (eseguito([&](db::Database &d) { return registraLettura(d, l); }))
        letturaScritta();
}

void PannelloLetture::letturaScritta()
{
    ui->DataContatore->setFocus();
    // This also empties Dal and Al, so the reload shows a reading just stored even if its date
    // lies outside the period in use before.
    PulisciCampiContatore();
    AggiornaContatore_Click();
}

void PannelloLetture::CancellaRiga_Click()
{
    // With no reading picked the key is 0, and eliminaLettura answers with a refusal that eseguito
    // shows.
    const qint64 indice = chiave(ui->IndiceRecordContatore->text());
    if (eseguito([&](db::Database &d) { return eliminaLettura(d, indice); }))
        letturaScritta();
}

void PannelloLetture::GrigliaContatore_Click()
{
    Griglia *g = ui->GrigliaContatore;
    // Row 0 holds the titles, whose texts would otherwise be copied into the boxes as a reading.
    if (g->row() < 1)
        return;
    g->evidenziaRiga(Globali::RigaPrecedente, Globali::RigaCorrente);
    const int r = g->row();
    // Loading the key along with the values is what makes the next Ins_Click a correction of this
    // reading. A meter not read is blank in the grid and so stays blank in its box.
    ui->IndiceRecordContatore->setText(g->textMatrix(r, LetIndice));
    ui->DataContatore->setText(g->textMatrix(r, LetData));
    ui->Contatore1->setText(g->textMatrix(r, LetContatore1));
    ui->Contatore2->setText(g->textMatrix(r, LetContatore2));
}

void PannelloLetture::GrigliaContatore_KeyPress(int tasto)
{
    if (tasto != Eventi::Esc)
        return;
    Griglia *g = ui->GrigliaContatore;
    if (g->row() >= 1)
        g->setRowBackColor(g->row(), QColor());
    PulisciCampiContatore();
}

void PannelloLetture::Command6_Click()
{
    // Lists and totals again for the period now in the boxes, leaving a reading picked or half
    // typed as it is.
    AggiornaContatore_Click();
}

void PannelloLetture::Command7_Click()
{
    // Clearing comes first so that the reload finds no period and takes in every reading of the
    // piece.
    PulisciCampiContatore();
    AggiornaContatore_Click();
}

} // namespace contatti
