#pragma once
// Report engine: a template file of the program folder (HTML with Mustache tags and a
// header naming its queries), the database it reads, a selection, one parameter, a
// printer and a destination. The template format is described in resources/README.md.
//
// Error numbers callers tell apart: ErroreTemplate (the template file cannot be found
// or opened) and ErroreStampante (the printer cannot be used). Any other failure keeps
// the description of its cause.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <stdexcept>

class QPrinter;

namespace report {

inline constexpr int ErroreTemplate = 20507;
inline constexpr int ErroreStampante = 20545;

class ErroreReport : public std::runtime_error {
public:
    ErroreReport(int numero, const QString &descrizione, bool nessunaStampante = false, const QString &stampante = {});
    int numero() const { return m_numero; }
    QString descrizione() const { return m_descrizione; }
    // No printer was named and the system has no default one, or the print service is down.
    bool nessunaStampante() const { return m_nessunaStampante; }
    // The printer the print was for, when one was named.
    QString stampante() const { return m_stampante; }

private:
    int m_numero;
    QString m_descrizione;
    bool m_nessunaStampante;
    QString m_stampante;
};

enum class Operatore { Uguale, Diverso, Minore, MinoreUguale, Maggiore, MaggioreUguale, Come };

// One condition of the selection: "tabella.campo" (or "campo"), an operator and a typed
// value (number, text, QDate, QDateTime). The value is always bound, never written into
// the SQL text; a null value with Uguale/Diverso becomes IS NULL / IS NOT NULL.
struct Condizione {
    QString campo;
    Operatore operatore = Operatore::Uguale;
    QVariant valore;
};

enum class Destinazione { Anteprima, Stampante, FilePdf };

class Report {
public:
    Report();
    ~Report();

    // Folder where templates are looked for; the folder of the executable by default.
    void impostaCartellaProgramma(const QString &cartella);
    // Bare file name of the template, found whatever the case of its letters.
    void impostaTemplate(const QString &nomeFile);
    // Database file the queries read; empty means the database already open.
    void impostaFileDati(const QString &percorso);
    void impostaSelezione(const QList<Condizione> &condizioni);
    void aggiungiCondizione(const QString &campo, Operatore operatore, const QVariant &valore);
    // The one named parameter of the template (for instance "ConPrezzi" = 1).
    void impostaParametro(const QString &nome, const QVariant &valore);
    // Printer by its device name; empty means the default printer.
    void impostaStampante(const QString &nome);
    void impostaDestinazione(Destinazione destinazione, const QString &filePdf = {});
    // The document's number (or other key), added to its kind in the name of the
    // print and of the PDF file proposed for it.
    void impostaNumeroDocumento(const QString &numero);
    // The document's name ("Scheda intervento 123") and the PDF file proposed for it in
    // the user's documents folder (the home folder when there is none).
    QString nomeDocumento();
    QString filePdfProposto();

    // Runs the template and sends it to the destination. Throws ErroreReport.
    void stampa();

    // The resolved template path (throws ErroreTemplate) and the rendered document,
    // for tools and tests.
    QString percorsoTemplate() const;
    QString html();

    // How a print made from the preview's own "Stampa" tells its failure (the preview
    // stays open): by default a critical message with its description.
    using Avviso = std::function<void(const ErroreReport &errore)>;
    void impostaAvviso(Avviso avviso);

    // The preview window; tests replace it. It receives the routine that draws the
    // document on a printer and must call it for every page request.
    using Anteprima = std::function<void(QPrinter &stampante, const std::function<void(QPrinter *)> &disegna)>;
    static void impostaAnteprima(Anteprima anteprima);

private:
    struct Dati;
    Dati *d;
};

} // namespace report
