/*
 * Lists work orders in a grid, keeps the user's ticks in the grid itself and mails the ticked
 * rows. Every change of filter made through the handlers ends in AggiornaGriglia_Click, which
 * binds the grid to a new query and colours the technician cells. Command1_Click copies the ticked
 * rows into messages and starts a thread that only sends; each outcome is queued back to the
 * window's thread, which writes it to the archive. invioFinito then unlocks the controls and
 * reloads the list. The current and previous row numbers are globals shared with other windows.
 */
#include "export/F_GestioneEmail.h"
#include "ui_F_GestioneEmail.h"

#include "core/Archivio.h"
#include "core/CasellaData.h"
#include "core/Eventi.h"
#include "core/Globali.h"
#include "record/Routines.h"
#include "export/F_ConfigurazioneEmail.h"
#include "platform/Dialoghi.h"
#include "database/Database.h"
#include "platform/Griglia.h"

#include <QDate>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <memory>
#include <thread>

namespace {

// Columns of the list.
enum { CChiave, CNumero, CData, CCliente, CTecnico, CStato, CSpunta, CRigaTecnico };

// One finished message: its row's work order and the number of the outcome.
struct Esito {
    email::Lavoro lavoro;
    int numero = 0;
};

} // namespace

F_GestioneEmail::F_GestioneEmail(QWidget *parent) : Finestra(parent), ui(std::make_unique<Ui::F_GestioneEmail>())
{
    ui->setupUi(this);
    ui->Tipo->addItems({email::Interventi, email::Riparazioni});
    // The empty first entry is the one that Backspace and Command2_Click go back to.
    ui->Stato->addItems({QString(), QStringLiteral("Inviata")});
    ui->AggiornaArticolo->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    CasellaData::collega(ui->Dal);
    CasellaData::collega(ui->Al);
    Eventi::sceltaDallElenco(ui->Tipo, [this](int) { Tipo_Click(); });
    // Every key is dropped, so the kind stays one of the two entries; the queries and the mailing
    // depend on it.
    Eventi::keyPress(ui->Tipo, [](int &tasto) { tasto = 0; });
    Eventi::keyPress(ui->Stato, [this](int &tasto) {
        if (tasto == Eventi::Backspace)
            ui->Stato->setCurrentText(QString());
        tasto = 0;
    });
    Eventi::click(ui->AggiornaArticolo, this, &F_GestioneEmail::Aggiorna_Click);
    Eventi::click(ui->Command2, this, &F_GestioneEmail::Command2_Click);
    Eventi::click(ui->Command4, this, &F_GestioneEmail::Command4_Click);
    Eventi::click(ui->Command5, this, &F_GestioneEmail::Command5_Click);
    Eventi::click(ui->Command3, this, &F_GestioneEmail::Command3_Click);
    Eventi::click(ui->Command1, this, &F_GestioneEmail::Command1_Click);
    Eventi::click(ui->Fine, this, &F_GestioneEmail::Fine_Click);
    connect(ui->RigheArt, &Griglia::click, this, [this] { RigheArt_Click(); });
    // Moving by keyboard highlights the row as a click does. Both signals may arrive for one move:
    // the handler clears and repaints the same row, with the same result.
    connect(ui->RigheArt, &Griglia::rowColChange, this, [this] { RigheArt_Click(); });
    connect(ui->RigheArt, &Griglia::mouseUp, this, [this] { RigheArt_MouseUp(); });
    connect(ui->RigheArt, &Griglia::keyPress, this, [this](int t) { RigheArt_KeyPress(t); });
    connect(ui->RigheArt, &Griglia::lostFocus, this, [this] { RigheArt_LostFocus(); });
}

F_GestioneEmail::~F_GestioneEmail() = default;

namespace {

// The account's button: an envelope, the sending account; with a warning sign on it while
// the account lacks what sending needs (never a cross, which reads as "cancel").
QIcon iconaAccount(bool incompleto)
{
    QIcon icona;
    for (const int lato : {32, 48, 64}) {
        QPixmap figura(lato, lato);
        figura.fill(Qt::transparent);
        QPainter p(&figura);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing uses a 32-unit square whatever the pixmap's size: at 48 pixels the scale is
        // 1.5, and the envelope's 26 units become 39 pixels.
        p.scale(lato / 32.0, lato / 32.0);
        const QRectF busta(3, 8, 26, 18);
        p.setPen(QPen(QColor(0x30, 0x50, 0x80), 1.6));
        p.setBrush(QColor(0xF4, 0xF4, 0xF0));
        p.drawRoundedRect(busta, 1.5, 1.5);
        // The flap runs from (4,9) down to (16,18) and up to (28,9), one unit inside the
        // envelope's upper corners.
        p.drawPolyline(QPolygonF{busta.topLeft() + QPointF(1, 1), QPointF(16, 18), busta.topRight() + QPointF(-1, 1)});
        if (incompleto) {
            QPainterPath triangolo;
            triangolo.moveTo(24, 13);
            triangolo.lineTo(31, 27);
            triangolo.lineTo(17, 27);
            triangolo.closeSubpath();
            p.setPen(QPen(QColor(0x80, 0x50, 0x00), 1.2));
            p.setBrush(QColor(0xF5, 0xB0, 0x00));
            p.drawPath(triangolo);
            p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(24, 17.5), QPointF(24, 22.5));
            p.drawPoint(QPointF(24, 25.2));
        }
        // Painting must end before the icon takes the pixmap, so that it gets the finished
        // drawing.
        p.end();
        icona.addPixmap(figura);
    }
    return icona;
}

} // namespace

void F_GestioneEmail::Form_Load()
{
    // The date goes in before the list is loaded, because filtri reads the boxes as they stand.
    ui->Dal->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ui->Tipo->setCurrentIndex(0);
    Aggiorna_Click();
    CaricaTecnici_Click();
}

void F_GestioneEmail::Form_Activate() { ControllaConfigurazioneEmail(); }

void F_GestioneEmail::ControllaConfigurazioneEmail()
{
    // Stays false when the archive can't be read: the plain envelope is shown and no warning
    // appears.
    bool incompleto = false;
    Archivio::tentaInSilenzio([&] { incompleto = email::accountIncompleto(Archivio::apri()); });
    ui->Command3->setIcon(iconaAccount(incompleto));
    ui->Command3->setProperty("incompleto", incompleto);
    if (incompleto)
        Dialoghi::messaggio(QStringLiteral("CONTROLLARE CONFIGURAZIONE EMAIL"), Dialoghi::Icona::Critico);
}

email::Filtri F_GestioneEmail::filtri() const
{
    return {ui->Tipo->currentText(), ui->Dal->text(), ui->Al->text(), ui->TecnicoRic->currentText(), ui->Stato->currentText()};
}

void F_GestioneEmail::Tipo_Click() { Aggiorna_Click(); }

void F_GestioneEmail::Aggiorna_Click() { AggiornaGriglia_Click(); }

void F_GestioneEmail::AggiornaGriglia_Click()
{
    Griglia &g = *ui->RigheArt;
    // Row 0 is the heading, so one row is an empty list and the loops over the data start at 1.
    g.setRows(1);
    // Zero means no row: the old numbers would point into the previous list.
    Globali::RigaPrecedente = Globali::RigaCorrente = 0;
    const email::Filtri f = filtri();
    // The list reads its first screen, the rest as it is scrolled or walked; each
    // technician is marked as its row is read.
    Archivio::tentaInSilenzio([&] {
        // The colouring function outlives this method, as rows are read later while scrolling. The
        // shared pointer keeps the set of technicians alive for as long as the grid holds that
        // function.
        auto abilitati = std::make_shared<const QSet<QString>>(email::tecniciAbilitati(Archivio::apri(), f.tipo));
        Griglia::Elenco e = email::elenco(f);
        e.sfondo = [abilitati](const db::RigaCorrente &riga, int colonna) {
            if (colonna != CTecnico)
                return QColor();
            // The name is lowered before the lookup, so the set must hold lower-case names.
            // CTecnico indexes the query's row here and the grid's column elsewhere: the columns
            // of email::elenco must keep the order of the enum.
            return abilitati->contains(riga.testo(CTecnico).toLower()) ? Verde : Rosso;
        };
        g.collega(Archivio::apri(), std::move(e));
    });
    // Outside the guarded read, so the columns are set even when it fails.
    DimensionaGriglia_Click();
}

void F_GestioneEmail::DimensionaGriglia_Click()
{
    ui->RigheArt->impostaColonne(email::colonneElenco());
}

void F_GestioneEmail::CaricaTecnici_Click()
{
    ui->TecnicoRic->clear();
    QStringList nomi;
    Archivio::tentaInSilenzio([&] { nomi = email::tecniciFiltro(Archivio::apri()); });
    ui->TecnicoRic->addItems(nomi);
    // Without this the first technician added would stay selected and narrow the next refresh.
    ui->TecnicoRic->setCurrentText(QString());
}

void F_GestioneEmail::Command2_Click()
{
    // Restores the filters of a fresh opening, except the kind, which stays as chosen.
    ui->Dal->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ui->Al->clear();
    ui->TecnicoRic->setCurrentText(QString());
    ui->Stato->setCurrentText(QString());
    Aggiorna_Click();
}

// The green or red background is the grid's only record of whether a technician is enabled. The
// highlight skips these cells: painted over, a green one would no longer be ticked by
// RigheArt_MouseUp or Command4_Click.
bool F_GestioneEmail::marcata(int riga, int colonna) const
{
    const QColor c = ui->RigheArt->cellBackColor(riga, colonna);
    return c == Verde || c == Rosso;
}

void F_GestioneEmail::Command4_Click()
{
    Griglia &g = *ui->RigheArt;
    for (int r = 1; r < g.rows(); ++r)
        if (g.cellBackColor(r, CTecnico) == Verde)
            g.setTextMatrix(r, CSpunta, Spunta);
}

void F_GestioneEmail::Command5_Click()
{
    Griglia &g = *ui->RigheArt;
    for (int r = 1; r < g.rows(); ++r)
        g.setTextMatrix(r, CSpunta, QString());
}

void F_GestioneEmail::segna(int riga)
{
    Griglia &g = *ui->RigheArt;
    // A tick is exactly the text Spunta, the same test Command1_Click uses to pick rows; any other
    // content becomes a tick.
    g.setTextMatrix(riga, CSpunta, g.textMatrix(riga, CSpunta) == Spunta ? QString() : Spunta);
}

void F_GestioneEmail::RigheArt_MouseUp()
{
    const int r = ui->RigheArt->row();
    if (r >= 1 && ui->RigheArt->cellBackColor(r, CTecnico) == Verde)
        segna(r);
}

void F_GestioneEmail::RigheArt_KeyPress(int tasto)
{
    if (tasto == Eventi::Invio && ui->RigheArt->row() >= 1)
        segna(ui->RigheArt->row());
}

void F_GestioneEmail::RigheArt_Click()
{
    Griglia &g = *ui->RigheArt;
    if (g.row() < 1)
        return;
    Globali::RigaCorrente = g.row();
    const int precedente = Globali::RigaPrecedente;
    // The number is global and another grid may have written it, so it is checked against this
    // list's rows.
    if (precedente >= 1 && precedente < g.rows())
        for (int c = 0; c < g.cols(); ++c)
            if (!marcata(precedente, c))
                g.setCellBackColor(precedente, c, QColor());
    // Painted after the previous row is cleared: when both are the same row, the opposite order
    // would leave it without highlight.
    for (int c = 0; c < g.cols(); ++c)
        if (!marcata(Globali::RigaCorrente, c))
            g.setCellBackColor(Globali::RigaCorrente, c, ColoreEvidenziazione);
    Globali::RigaPrecedente = Globali::RigaCorrente;
}

void F_GestioneEmail::RigheArt_LostFocus()
{
    Griglia &g = *ui->RigheArt;
    const int r = g.row();
    if (r >= 1)
        for (int c = 0; c < g.cols(); ++c)
            if (!marcata(r, c))
                g.setCellBackColor(r, c, QColor());
}

void F_GestioneEmail::Command3_Click() { Finestre::mostraModale<F_ConfigurazioneEmail>(); }

void F_GestioneEmail::abilita(bool si)
{
    // The search goes through all levels of children; isWindow leaves out dialogs and popups owned
    // by this window. Unlocking enables every control found, whatever its state was before.
    for (QWidget *w : findChildren<QWidget *>())
        if (w != this && !w->isWindow() && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                                            || qobject_cast<QLineEdit *>(w) || qobject_cast<Griglia *>(w)))
            w->setEnabled(si);
    setCursor(si ? Qt::ArrowCursor : Qt::BusyCursor);
}

void F_GestioneEmail::Command1_Click()
{
    if (m_invioInCorso)
        return;
    Griglia &g = *ui->RigheArt;
    // Kept in a member because the results come back later and must be stored under the kind they
    // were sent with.
    m_tipoInvio = ui->Tipo->currentText();
    std::vector<Posta::Messaggio> messaggi;
    std::vector<email::Lavoro> lavori;
    // The rows and the kind are taken now: the list may not change under the run.
    const bool letti = Archivio::tenta([&] {
        for (int r = 1; r < g.rows(); ++r) {
            if (g.textMatrix(r, CSpunta) != Spunta)
                continue;
            email::Lavoro l{qint64(ConvertiNumero(g.textMatrix(r, CChiave))), qint64(ConvertiNumero(g.textMatrix(r, CRigaTecnico))),
                            g.textMatrix(r, CNumero), g.textMatrix(r, CData), g.textMatrix(r, CCliente),
                            g.textMatrix(r, CTecnico)};
            // The texts are built here, on the window's thread, so the sending thread never
            // touches the archive. The two lists grow together: the same index is the same row.
            messaggi.push_back(email::messaggio(Archivio::apri(), m_tipoInvio, l));
            lavori.push_back(l);
        }
    });
    // One row that can't be read abandons the whole run before anything is sent.
    if (!letti)
        return;
    if (lavori.empty()) {
        Dialoghi::messaggio(QStringLiteral("NESSUNA SELEZIONE TROVATA"), Dialoghi::Icona::Critico);
        Aggiorna_Click();
        // The run counts as concluded even with nothing ticked, so listeners are told here too.
        emit invioConcluso();
        return;
    }
    // The flag goes up before the thread starts; from here a second start and closing the window
    // are both refused. m_inChiaro is reset so that an earlier run's refusal is not reported
    // again.
    m_invioInCorso = true;
    m_inChiaro = false;
    abilita(false);
    const Posta::Account account = email::account();
    // The detached thread holds no plain pointer to the window. The guarded one is tested only
    // inside the queued calls, on the thread where the window lives and dies.
    QPointer<F_GestioneEmail> finestra(this);
    // The messages go out on their own thread, so the window keeps painting; each result
    // is written here, on the window's thread.
    std::thread([finestra, account, messaggi = std::move(messaggi), lavori = std::move(lavori)] {
        // One session serves all the messages, sent one after the other in list order.
        Posta::Sessione sessione(account);
        for (size_t i = 0; i < messaggi.size(); ++i) {
            const Esito e{lavori[i], sessione.invia(messaggi[i])};
            // Queued on the application object, the calls run on its thread in the order they were
            // posted, so invioFinito comes after the last result.
            QMetaObject::invokeMethod(qApp, [finestra, e] {
                if (!finestra)
                    return;
                // Once true it stays true for the run: a single refusal among many messages is
                // enough for the final warning.
                finestra->m_inChiaro = finestra->m_inChiaro || Posta::rifiutatoInChiaro(e.numero);
                Archivio::tenta([&] { email::scriviStato(Archivio::apri(), finestra->m_tipoInvio, e.lavoro, email::stato(e.numero)); });
            }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(qApp, [finestra] {
            if (finestra)
                finestra->invioFinito();
        }, Qt::QueuedConnection);
    }).detach();
}

void F_GestioneEmail::invioFinito()
{
    m_invioInCorso = false;
    abilita(true);
    // The list is read again after the last result is written, so it shows the new states, and
    // before the warning and the signal.
    Aggiorna_Click();
    if (m_inChiaro)
        Dialoghi::messaggio(QStringLiteral("IL SERVER DI POSTA NON OFFRE UNA CONNESSIONE CIFRATA: NESSUN MESSAGGIO E' STATO INVIATO "
                                           "E LA PASSWORD NON E' STATA TRASMESSA. CONTROLLARE SERVER, PORTA E SICUREZZA "
                                           "NELLA CONFIGURAZIONE EMAIL"),
                            Dialoghi::Icona::Critico);
    emit invioConcluso();
}

void F_GestioneEmail::Fine_Click()
{
    // chiusuraRichiesta comes through here as well, so a request to close during a mailing is
    // ignored, not postponed.
    if (!m_invioInCorso)
        Finestre::scarica(this);
}
