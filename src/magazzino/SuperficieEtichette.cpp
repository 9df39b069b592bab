#include "magazzino/SuperficieEtichette.h"

#include "platform/Dialoghi.h"
#include "platform/Stampanti.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <optional>
#include <cmath>

namespace etichette {

// ---- Registrazione ----

void Registrazione::rettangolo(double sinistra, double alto, double destra, double basso, const QColor &colore)
{
    aperto.rettangoli.append({QRectF(QPointF(sinistra, alto), QPointF(destra, basso)), colore});
}

void Registrazione::testo(QPointF punto, double punti, const QString &t)
{
    m_punti = punti;
    aperto.testi.append({punto, punti, t});
}

void Registrazione::fineDocumento()
{
    documenti.append(aperto);
    aperto = {};
}

// ---- Lavagna ----

Lavagna::Lavagna(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

double Lavagna::pxPerMmX() const { return physicalDpiX() / 25.4; }
double Lavagna::pxPerMmY() const { return physicalDpiY() / 25.4; }

void Lavagna::rettangolo(double sinistra, double alto, double destra, double basso, const QColor &colore)
{
    m_rettangoli.append({QRectF(QPointF(sinistra, alto), QPointF(destra, basso)), colore});
    allarga(QRectF(QPointF(sinistra * pxPerMmX(), alto * pxPerMmY()), QPointF(destra * pxPerMmX(), basso * pxPerMmY())));
    update();
}

void Lavagna::testo(QPointF punto, double punti, const QString &t)
{
    m_punti = punti;
    m_testi.append({punto, punti, t});
    const QFontMetricsF fm(carattere(punti), this);
    allarga(QRectF(QPointF(punto.x() * pxPerMmX(), punto.y() * pxPerMmY()), QSizeF(fm.horizontalAdvance(t), fm.height())));
    update();
}

void Lavagna::pulisci()
{
    m_rettangoli.clear();
    m_testi.clear();
    if (m_minimo)
        setMinimumSize(*m_minimo);
    update();
}

QFont Lavagna::carattere(double punti) const
{
    QFont f = font();
    // Point sizes at true size: the screen's physical resolution, not its logical one.
    f.setPixelSize(std::max(1, qRound(punti / 72.0 * physicalDpiY())));
    return f;
}

void Lavagna::allarga(const QRectF &disegnato)
{
    if (!m_minimo)
        m_minimo = minimumSize();
    const QSize serve(int(std::ceil(disegnato.right())), int(std::ceil(disegnato.bottom())));
    if (serve.width() > minimumWidth() || serve.height() > minimumHeight())
        setMinimumSize(minimumSize().expandedTo(serve));
}

void Lavagna::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double sx = pxPerMmX(), sy = pxPerMmY();
    for (const auto &r : std::as_const(m_rettangoli)) {
        const QRect px(QPoint(qRound(r.mm.left() * sx), qRound(r.mm.top() * sy)),
                       QPoint(qRound(r.mm.right() * sx) - 1, qRound(r.mm.bottom() * sy) - 1));
        p.fillRect(px, r.colore);
    }
    p.setPen(Qt::black);
    for (const auto &t : std::as_const(m_testi)) {
        const QFont f = carattere(t.punti);
        p.setFont(f);
        const QFontMetricsF fm(f, this);
        p.drawText(QPointF(t.mm.x() * sx, t.mm.y() * sy + fm.ascent()), t.testo);
    }
}

void Lavagna::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) emit cliccata();
    QWidget::mouseReleaseEvent(e);
}

// ---- StampanteEtichette ----

namespace {

// A printer as the sheet wants it, made on the print service's own thread: the named one
// (the default when none), or a PDF file. Null when no printer is installed and none
// was named (the caller then offers the print dialog).
std::shared_ptr<QPrinter> preparaStampante(const QString &nome, const QString &filePdf, bool senzaServizio)
{
    auto risultato = std::make_shared<std::shared_ptr<QPrinter>>();
    auto errore = std::make_shared<QString>();
    const bool finito = Stampanti::inDisparte([risultato, errore, nome, filePdf, senzaServizio] {
        std::optional<Stampanti::SenzaServizio> senza;
        if (senzaServizio)
            senza.emplace();
        std::shared_ptr<QPrinter> stampante;
        {
            Stampanti::Chiamata chiamata;
            stampante = std::make_shared<QPrinter>(QPrinter::HighResolution);
        }
        stampante->setFullPage(false);   // the origin is the printable area's top-left
        stampante->setDocName(QStringLiteral("Etichette"));
        if (!filePdf.isEmpty()) {
            stampante->setOutputFormat(QPrinter::PdfFormat);
            stampante->setOutputFileName(filePdf);
        } else {
            QPrinterInfo info;
            {
                Stampanti::Chiamata chiamata;
                info = nome.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nome);
            }
            if (info.isNull()) {
                // Not there, or the service stopped since it was asked.
                if (!nome.isEmpty() && Stampanti::servizioOra() != Stampanti::Servizio::Risponde)
                    *errore = Stampanti::doveSceglierla(nome);
                else if (!nome.isEmpty() || !Stampanti::nessunaInstallata())
                    *errore = nome.isEmpty() ? QStringLiteral("Nessuna stampante predefinita\n") + Stampanti::doveSceglierla()
                                             : QStringLiteral("Stampante \"%1\" non trovata").arg(nome);
                *risultato = stampante;
                return;
            }
            Stampanti::Chiamata chiamata;
            stampante->setPrinterName(info.printerName());
            *risultato = stampante;
            return;
        }
        *risultato = stampante;
    });
    if (!finito)
        throw ErroreStampa(Stampanti::doveSceglierla(nome));   // it says the service does not answer
    if (!errore->isEmpty())
        throw ErroreStampa(*errore);
    return *risultato;
}

} // namespace

StampanteEtichette::StampanteEtichette(QString nomeStampante) : m_nome(std::move(nomeStampante)) {}

StampanteEtichette::~StampanteEtichette() { abbandona(); }

void StampanteEtichette::apriDocumento()
{
    Dialoghi::RichiestaStampa r;
    r.documento = QStringLiteral("Etichette");
    r.voluta = Dialoghi::Destinazione::Stampante;
    r.stampante = m_nome;
    const Dialoghi::SceltaStampa scelta = Dialoghi::stampa(r);

    // Asked first, with a limit: a service that does not answer leaves only files.
    const Stampanti::Servizio servizio = Stampanti::servizio();
    const bool suFile = scelta.destinazione == Dialoghi::Destinazione::Pdf || !m_fileScelto.isEmpty();
    const QString nome = scelta.stampante.isEmpty() ? m_nome : scelta.stampante;
    if (!suFile && (servizio == Stampanti::Servizio::NonRisponde
                    || (servizio == Stampanti::Servizio::NonRaggiungibile && !nome.isEmpty())))
        throw ErroreStampa(Stampanti::doveSceglierla(nome));   // it says the service is down

    m_filePdf.clear();
    if (scelta.destinazione == Dialoghi::Destinazione::Pdf) {
        if (scelta.filePdf.isEmpty()) throw ErroreStampa(QStringLiteral("Nessun file PDF indicato"));
        m_filePdf = scelta.filePdf;
    } else if (!m_fileScelto.isEmpty()) {
        // No printer installed and a file chosen for the first sheet: the next sheets
        // follow it as file-2.pdf, file-3.pdf...
        const QFileInfo fi(m_fileScelto);
        m_filePdf = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("-%1.").arg(m_inviati + 1)
                    + (fi.suffix().isEmpty() ? QStringLiteral("pdf") : fi.suffix());
    }
    std::shared_ptr<QPrinter> stampante =
        preparaStampante(nome, m_filePdf, servizio == Stampanti::Servizio::NonRisponde);
    if (m_filePdf.isEmpty() && stampante->printerName().isEmpty()) {
        // Nothing installed: the print dialog offers its file output. It would ask the
        // print service on this thread: it lists nothing to print on anyway.
        const Stampanti::SenzaServizio senza;
        QPrintDialog dialogo(stampante.get());
        dialogo.setWindowTitle(QStringLiteral("Stampa Etichette"));
        if (dialogo.exec() != QDialog::Accepted) throw ErroreStampa(QStringLiteral("Stampa annullata"));
        if (stampante->outputFormat() == QPrinter::PdfFormat) {
            m_fileScelto = stampante->outputFileName();
            m_filePdf = m_fileScelto;
        }
    }
    m_nomeFoglio = stampante->printerName();
    m_stampante = std::move(stampante);
    m_tratti.clear();
    m_aperto = true;
}

void StampanteEtichette::rettangolo(double sinistra, double alto, double destra, double basso, const QColor &colore)
{
    if (!documentoAperto()) apriDocumento();
    Tratto t;
    t.rettangolo = QRectF(QPointF(sinistra, alto), QPointF(destra, basso));
    t.colore = colore;
    m_tratti.push_back(std::move(t));
}

void StampanteEtichette::testo(QPointF punto, double punti, const QString &t)
{
    if (!documentoAperto()) apriDocumento();
    m_punti = punti;
    Tratto tratto;
    tratto.punto = punto;
    tratto.punti = punti;
    tratto.testo = t;
    m_tratti.push_back(std::move(tratto));
}

namespace {

// The sheet drawn on the printer and sent: why the service refused it, empty when it
// took it. On the print service's own thread.
QString disegnaEInvia(QPrinter &stampante, const std::vector<StampanteEtichette::Tratto> &tratti, const QString &file)
{
    // The layouts measure from the corner of what the printer can print: its own minimum
    // margins (none for a PDF file), not the margins Qt gives every printer.
    const QPageLayout pagina = stampante.pageLayout();
    stampante.setPageMargins(pagina.minimumMargins(), pagina.units());
    QPainter p;
    if (!p.begin(&stampante))
        throw ErroreStampa(QStringLiteral("Impossibile iniziare la stampa sulla stampante \"%1\"")
                               .arg(file.isEmpty() ? stampante.printerName() : file));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    const double k = stampante.resolution() / 25.4;
    for (const auto &t : tratti) {
        if (t.testo.isEmpty()) {
            // Each edge rounded on its own: neighbouring modules share their edge exactly.
            const QRect px(QPoint(qRound(t.rettangolo.left() * k), qRound(t.rettangolo.top() * k)),
                           QPoint(qRound(t.rettangolo.right() * k) - 1, qRound(t.rettangolo.bottom() * k) - 1));
            if (px.width() > 0 && px.height() > 0) p.fillRect(px, t.colore);
            continue;
        }
        QFont f = p.font();
        f.setPointSizeF(std::max(0.5, t.punti));   // a printer's points are true points on paper
        p.setFont(f);
        p.setPen(Qt::black);
        const QFontMetricsF fm(f, &stampante);
        // drawText places the baseline: move down by the ascent for the top-left corner.
        p.drawText(QPointF(t.punto.x() * k, t.punto.y() * k + fm.ascent()), t.testo);
        p.setPen(Qt::NoPen);
    }
    {
        Stampanti::Chiamata invio(Stampanti::AttesaInvioMs);
        p.end();
    }
    return Stampanti::rifiutoUltimoLavoro(stampante.outputFormat() == QPrinter::NativeFormat);
}

} // namespace

void StampanteEtichette::fineDocumento()
{
    if (!documentoAperto()) return;
    const std::shared_ptr<QPrinter> stampante = std::move(m_stampante);
    auto tratti = std::make_shared<std::vector<Tratto>>(std::move(m_tratti));
    m_tratti.clear();
    m_aperto = false;
    auto rifiuto = std::make_shared<QString>();
    const QString file = m_filePdf;
    const bool finito = Stampanti::inDisparte([stampante, tratti, rifiuto, file] {
        *rifiuto = disegnaEInvia(*stampante, *tratti, file);
    });
    const int foglio = m_inviati + 1;
    const QString inviati = foglio == 2   ? QStringLiteral("\nIl foglio 1 è stato inviato alla stampante.")
                            : foglio > 2 ? QStringLiteral("\nI fogli da 1 a %1 sono stati inviati alla stampante.").arg(foglio - 1)
                                         : QString();
    if (!finito) {
        m_filePdf.clear();
        throw ErroreStampa(QStringLiteral("Il foglio %1 delle etichette: ").arg(foglio)
                           + Stampanti::invioNonConfermato(m_nomeFoglio) + inviati);
    }
    if (!rifiuto->isEmpty()) {
        // Said at once: the question after the run must not confirm labels never printed.
        m_filePdf.clear();
        // A printer that "refuses" because the service stopped since it was found: that it stopped.
        const QString perche = file.isEmpty() && Stampanti::servizioOra() != Stampanti::Servizio::Risponde
                                   ? Stampanti::doveSceglierla(m_nomeFoglio)
                                   : Stampanti::lavoroRifiutato(m_nomeFoglio, *rifiuto);
        throw ErroreStampa(QStringLiteral("Il foglio %1 delle etichette: ").arg(foglio) + perche + inviati);
    }
    ++m_inviati;
}

void StampanteEtichette::abbandona()
{
    if (!m_aperto) return;
    // Nothing of it was drawn on the printer yet: no job, no file.
    m_stampante.reset();
    m_tratti.clear();
    m_aperto = false;
    if (!m_filePdf.isEmpty()) QFile::remove(m_filePdf);
    m_filePdf.clear();
}

} // namespace etichette
