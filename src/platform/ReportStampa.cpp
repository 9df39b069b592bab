// Where a rendered report goes: the preview, a printer or a PDF file.
#include "platform/Report.h"
#include "platform/ReportInterno.h"
#include "platform/ReportPagine.h"

#include "platform/Dialoghi.h"
#include "platform/Stampanti.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>

#include <optional>

namespace report {

using namespace interno;

namespace {

Report::Anteprima &anteprimaCorrente()
{
    static Report::Anteprima anteprima;
    return anteprima;
}

} // namespace

void Report::impostaAnteprima(Anteprima anteprima) { anteprimaCorrente() = std::move(anteprima); }

void Report::stampa()
{
    const QString documentoHtml = html();

    QTextDocument documento;
    QImage misura(1, 1, QImage::Format_RGB32);
    misura.setDotsPerMeterX(qRound(DpiModello / 0.0254));
    misura.setDotsPerMeterY(qRound(DpiModello / 0.0254));
    documento.documentLayout()->setPaintDevice(&misura);
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(9);
    documento.setDefaultFont(base);
    documento.setDocumentMargin(0);
    documento.setHtml(documentoHtml);
    for (auto it = d->immagini.cbegin(); it != d->immagini.cend(); ++it)
        documento.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());

    // Where it goes is asked right before printing: tests send every print to a file.
    Dialoghi::RichiestaStampa richiesta;
    richiesta.documento = d->nomeTemplate;
    richiesta.voluta = d->destinazione == Destinazione::Anteprima ? Dialoghi::Destinazione::Anteprima
                       : d->destinazione == Destinazione::Stampante ? Dialoghi::Destinazione::Stampante
                                                                    : Dialoghi::Destinazione::Pdf;
    richiesta.stampante = d->stampante;
    // Each document gets a name of its own, so the next print does not overwrite it.
    const QString proposto = filePdfProposto();
    richiesta.filePdf = d->filePdf.isEmpty() ? proposto : d->filePdf;
    const Dialoghi::SceltaStampa scelta = Dialoghi::stampa(richiesta);
    const Destinazione destinazione = scelta.destinazione == Dialoghi::Destinazione::Anteprima ? Destinazione::Anteprima
                                      : scelta.destinazione == Dialoghi::Destinazione::Stampante ? Destinazione::Stampante
                                                                                                : Destinazione::FilePdf;

    // Qt asks the print service on this thread, with no limit: it is asked first, with one.
    // When it does not answer, a file or a preview is made without it.
    const Stampanti::Servizio servizio = Stampanti::servizio();
    if (servizio != Stampanti::Servizio::Risponde && destinazione == Destinazione::Stampante)
        throw ErroreReport(ErroreStampante, Stampanti::descrizione(servizio), true);
    std::optional<Stampanti::SenzaServizio> senzaServizio;
    if (servizio == Stampanti::Servizio::NonRisponde)
        senzaServizio.emplace();
    const QString nomeStampante = servizio == Stampanti::Servizio::Risponde ? scelta.stampante : QString();

    QPrinter stampante(QPrinter::HighResolution);
    stampante.setDocName(QFileInfo(proposto).completeBaseName());
    if (!nomeStampante.isEmpty() || destinazione == Destinazione::Stampante) {
        const QPrinterInfo info = nomeStampante.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                          : QPrinterInfo::printerInfo(nomeStampante);
        if (info.isNull())
            throw ErroreReport(ErroreStampante,
                               nomeStampante.isEmpty() ? QStringLiteral("Nessuna stampante predefinita")
                                                       : QStringLiteral("Stampante \"%1\" non trovata").arg(nomeStampante),
                               nomeStampante.isEmpty());
        stampante.setPrinterName(info.printerName());
        if (!stampante.isValid())
            throw ErroreReport(ErroreStampante, QStringLiteral("Impossibile usare la stampante \"%1\"").arg(info.printerName()));
    }
    const QString filePdf = scelta.filePdf;
    if (destinazione == Destinazione::FilePdf) {
        if (filePdf.isEmpty())
            throw ErroreReport(0, QStringLiteral("Nessun file PDF indicato"));
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(filePdf);
    }
    const QPageLayout impaginazione(QPageSize(d->intestazione.pagina), d->intestazione.orientamento,
                                    QMarginsF(d->intestazione.margini, d->intestazione.margini,
                                              d->intestazione.margini, d->intestazione.margini),
                                    QPageLayout::Millimeter);
    if (!stampante.setPageLayout(impaginazione) && destinazione == Destinazione::Stampante)
        throw ErroreReport(ErroreStampante, QStringLiteral("La stampante non accetta il formato di pagina richiesto"));

    const QString piede = d->piede;
    auto disegna = [&documento, piede](QPrinter *p) { disegnaDocumento(documento, p, piede); };

    if (destinazione == Destinazione::Anteprima) {
        if (anteprimaCorrente()) {
            anteprimaCorrente()(stampante, disegna);
            return;
        }
        QPrintPreviewDialog finestra(&stampante);
        finestra.setWindowTitle(stampante.docName());
        // Readable at once: the page at the window's width, the window most of the screen.
        if (QScreen *schermo = QGuiApplication::primaryScreen())
            finestra.resize(schermo->availableGeometry().size() * 0.85);
        if (auto *vista = finestra.findChild<QPrintPreviewWidget *>())
            vista->fitToWidth();
        QObject::connect(&finestra, &QPrintPreviewDialog::paintRequested, &finestra, [&](QPrinter *p) {
            try {
                disegna(p);
            } catch (const ErroreReport &) {
                // The preview shows what it could draw; printing from it reports its own failure.
            }
        });
        // The print dialog proposes the document's name in the current folder: make
        // that the documents folder while it is open.
        const QString corrente = QDir::currentPath();
        QDir::setCurrent(QFileInfo(proposto).absolutePath());
        finestra.exec();
        QDir::setCurrent(corrente);
        return;
    }
    if (destinazione == Destinazione::FilePdf) {
        QFile prova(filePdf);
        if (!prova.open(QIODevice::WriteOnly))
            throw ErroreReport(0, QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(filePdf, prova.errorString()));
        prova.close();
    }
    disegna(&stampante);
}

} // namespace report
