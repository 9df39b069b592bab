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

StampanteEtichette::StampanteEtichette(QString nomeStampante) : m_nome(std::move(nomeStampante)) {}

StampanteEtichette::~StampanteEtichette() { abbandona(); }

bool StampanteEtichette::documentoAperto() const { return m_pittore && m_pittore->isActive(); }

double StampanteEtichette::dispositivo(double mm) const { return mm * m_stampante->resolution() / 25.4; }

void StampanteEtichette::apriDocumento()
{
    Dialoghi::RichiestaStampa r;
    r.documento = QStringLiteral("Etichette");
    r.voluta = Dialoghi::Destinazione::Stampante;
    r.stampante = m_nome;
    const Dialoghi::SceltaStampa scelta = Dialoghi::stampa(r);

    // Qt asks the print service on this thread, with no limit: it is asked first, with one.
    const Stampanti::Servizio servizio = Stampanti::servizio();
    const bool suFile = scelta.destinazione == Dialoghi::Destinazione::Pdf || !m_fileScelto.isEmpty();
    const QString nome = scelta.stampante.isEmpty() ? m_nome : scelta.stampante;
    if (!suFile && (servizio == Stampanti::Servizio::NonRisponde
                    || (servizio == Stampanti::Servizio::NonRaggiungibile && !nome.isEmpty())))
        throw ErroreStampa(Stampanti::doveSceglierla());   // it says the service is down
    std::optional<Stampanti::SenzaServizio> senzaServizio;
    if (servizio == Stampanti::Servizio::NonRisponde)
        senzaServizio.emplace();

    auto stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
    stampante->setFullPage(false);   // the origin is the printable area's top-left
    stampante->setDocName(QStringLiteral("Etichette"));
    m_filePdf.clear();
    if (scelta.destinazione == Dialoghi::Destinazione::Pdf) {
        if (scelta.filePdf.isEmpty()) throw ErroreStampa(QStringLiteral("Nessun file PDF indicato"));
        stampante->setOutputFormat(QPrinter::PdfFormat);
        stampante->setOutputFileName(scelta.filePdf);
        m_filePdf = scelta.filePdf;
    } else if (!m_fileScelto.isEmpty()) {
        // No printer installed and a file chosen for the first sheet: the next sheets
        // follow it as file-2.pdf, file-3.pdf...
        const QFileInfo fi(m_fileScelto);
        m_filePdf = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("-%1.").arg(m_inviati + 1)
                    + (fi.suffix().isEmpty() ? QStringLiteral("pdf") : fi.suffix());
        stampante->setOutputFormat(QPrinter::PdfFormat);
        stampante->setOutputFileName(m_filePdf);
    } else {
        const QPrinterInfo info = nome.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nome);
        if (!info.isNull()) {
            stampante->setPrinterName(info.printerName());
        } else if (nome.isEmpty() && Stampanti::nessunaInstallata()) {
            // Nothing installed: the print dialog offers its file output.
            QPrintDialog dialogo(stampante.get());
            dialogo.setWindowTitle(QStringLiteral("Stampa Etichette"));
            if (dialogo.exec() != QDialog::Accepted) throw ErroreStampa(QStringLiteral("Stampa annullata"));
            if (stampante->outputFormat() == QPrinter::PdfFormat) {
                m_fileScelto = stampante->outputFileName();
                m_filePdf = m_fileScelto;
            }
        } else {
            throw ErroreStampa(nome.isEmpty() ? QStringLiteral("Nessuna stampante predefinita\n") + Stampanti::doveSceglierla()
                                              : QStringLiteral("Stampante \"%1\" non trovata").arg(nome));
        }
    }
    // The layouts measure from the corner of what the printer can print: its own minimum
    // margins (none for a PDF file), not the margins Qt gives every printer.
    const QPageLayout pagina = stampante->pageLayout();
    stampante->setPageMargins(pagina.minimumMargins(), pagina.units());
    auto pittore = std::make_unique<QPainter>();
    if (!pittore->begin(stampante.get()))
        throw ErroreStampa(QStringLiteral("Impossibile iniziare la stampa sulla stampante \"%1\"")
                               .arg(m_filePdf.isEmpty() ? stampante->printerName() : m_filePdf));
    pittore->setRenderHint(QPainter::Antialiasing, false);
    pittore->setPen(Qt::NoPen);
    m_stampante = std::move(stampante);
    m_pittore = std::move(pittore);
}

void StampanteEtichette::rettangolo(double sinistra, double alto, double destra, double basso, const QColor &colore)
{
    if (!documentoAperto()) apriDocumento();
    // Each edge rounded on its own: neighbouring modules share their edge exactly.
    const QRect px(QPoint(qRound(dispositivo(sinistra)), qRound(dispositivo(alto))),
                   QPoint(qRound(dispositivo(destra)) - 1, qRound(dispositivo(basso)) - 1));
    if (px.width() > 0 && px.height() > 0) m_pittore->fillRect(px, colore);
}

void StampanteEtichette::testo(QPointF punto, double punti, const QString &t)
{
    if (!documentoAperto()) apriDocumento();
    m_punti = punti;
    QFont f = m_pittore->font();
    f.setPointSizeF(std::max(0.5, punti));   // a printer's points are true points on paper
    m_pittore->setFont(f);
    m_pittore->setPen(Qt::black);
    const QFontMetricsF fm(f, m_stampante.get());
    // drawText places the baseline: move down by the ascent for the top-left corner.
    m_pittore->drawText(QPointF(dispositivo(punto.x()), dispositivo(punto.y()) + fm.ascent()), t);
    m_pittore->setPen(Qt::NoPen);
}

void StampanteEtichette::fineDocumento()
{
    if (!documentoAperto()) return;
    m_pittore->end();
    const QString rifiuto = Stampanti::rifiutoUltimoLavoro(m_stampante->outputFormat() == QPrinter::NativeFormat);
    m_pittore.reset();
    m_stampante.reset();
    if (!rifiuto.isEmpty()) {
        // Said at once: the question after the run must not confirm labels never printed.
        const int foglio = m_inviati + 1;
        m_filePdf.clear();
        throw ErroreStampa(
            QStringLiteral("Il foglio %1 delle etichette non è stato stampato: il servizio di stampa non lo ha accettato (%2).")
                .arg(foglio)
                .arg(rifiuto)
            + (foglio == 2   ? QStringLiteral("\nIl foglio 1 è stato inviato alla stampante.")
               : foglio > 2 ? QStringLiteral("\nI fogli da 1 a %1 sono stati inviati alla stampante.").arg(foglio - 1)
                            : QString()));
    }
    ++m_inviati;
}

void StampanteEtichette::abbandona()
{
    if (!m_pittore) return;
    if (m_pittore->isActive()) {
        m_stampante->abort();
        m_pittore->end();
    }
    m_pittore.reset();
    m_stampante.reset();
    if (!m_filePdf.isEmpty()) QFile::remove(m_filePdf);
    m_filePdf.clear();
}

} // namespace etichette
