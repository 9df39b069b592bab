#pragma once
// Where labels are drawn: one surface in millimetres (x right, y down, origin at the
// top-left of the printable area or of the preview box). The label drawing calls only
// this interface; the printer, the preview box `lavagna` and the tests' recorder
// implement it.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;
class QPrinter;

namespace etichette {

class Superficie {
public:
    virtual ~Superficie() = default;
    // A filled rectangle given by its edges, in mm.
    virtual void rettangolo(double sinistra, double alto, double destra, double basso, const QColor &colore) = 0;
    // A text whose top-left corner is at the point (mm), in the surface's own face.
    virtual void testo(QPointF punto, double punti, const QString &testo) = 0;
    // The font size texts get when the drawing keeps the current one.
    virtual double puntiCorrenti() const = 0;
    // Ends the open document: what was drawn goes out (the printer's sheet).
    virtual void fineDocumento() = 0;
    // Clears what was drawn (the preview box).
    virtual void pulisci() = 0;
};

// What a drawing asked of a surface, for tests and benchmarks.
class Registrazione : public Superficie {
public:
    struct Rettangolo { QRectF mm; QColor colore; };
    struct Testo { QPointF mm; double punti; QString testo; };
    struct Documento { QList<Rettangolo> rettangoli; QList<Testo> testi; };

    void rettangolo(double sinistra, double alto, double destra, double basso, const QColor &colore) override;
    void testo(QPointF punto, double punti, const QString &testo) override;
    double puntiCorrenti() const override { return m_punti; }
    void fineDocumento() override;
    void pulisci() override { ++pulizie; }

    QList<Documento> documenti;   // ended ones
    Documento aperto;             // drawn since the last end
    int pulizie = 0;

private:
    double m_punti = 8;
};

// The preview box: keeps what is drawn and paints it at true size, from the screen's
// physical resolution.
class Lavagna : public QWidget, public Superficie {
    Q_OBJECT
public:
    explicit Lavagna(QWidget *parent = nullptr);

    void rettangolo(double sinistra, double alto, double destra, double basso, const QColor &colore) override;
    void testo(QPointF punto, double punti, const QString &testo) override;
    double puntiCorrenti() const override { return m_punti; }
    void fineDocumento() override {}
    void pulisci() override;

    // Pixels per millimetre across and down.
    double pxPerMmX() const;
    double pxPerMmY() const;
    int elementi() const { return int(m_rettangoli.size() + m_testi.size()); }
    QList<Registrazione::Testo> testi() const { return m_testi; }

signals:
    void cliccata();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QList<Registrazione::Rettangolo> m_rettangoli;
    QList<Registrazione::Testo> m_testi;
    double m_punti = 8;
};

// The printer of a run. A document begins at its first drawing: the print destination
// is asked then (Dialoghi::stampa) and the printer made ready, so each sheet is a job of
// its own; fineDocumento draws it and sends it. The print service is asked on a thread
// of its own (Stampanti::inDisparte): the window keeps answering. An error (no usable
// printer, a job refused) throws ErroreStampa.
class StampanteEtichette : public Superficie {
public:
    // nomeStampante: the documents printer, or "" for the system's default.
    explicit StampanteEtichette(QString nomeStampante);
    ~StampanteEtichette() override;

    void rettangolo(double sinistra, double alto, double destra, double basso, const QColor &colore) override;
    void testo(QPointF punto, double punti, const QString &testo) override;
    double puntiCorrenti() const override { return m_punti; }
    void fineDocumento() override;
    void pulisci() override {}

    // Drops the open document: nothing of it reaches paper (a run that failed).
    void abbandona();
    bool documentoAperto() const { return m_aperto; }
    int documentiInviati() const { return m_inviati; }

    // What a sheet draws, in order, in millimetres: drawn on the printer when it ends.
    struct Tratto {
        QRectF rettangolo;   // a filled rectangle, when testo is empty
        QColor colore;
        QPointF punto;       // a text's top-left corner
        double punti = 0;
        QString testo;
    };

private:
    void apriDocumento();

    QString m_nome;
    QString m_nomeFoglio;                     // the printer the open sheet is for
    std::shared_ptr<QPrinter> m_stampante;   // shared with the thread that sends it
    std::vector<Tratto> m_tratti;
    bool m_aperto = false;
    QString m_filePdf;
    QString m_fileScelto;   // a file chosen in the print dialog when no printer is installed
    int m_inviati = 0;
    double m_punti = 8;
};

class ErroreStampa : public std::runtime_error {
public:
    explicit ErroreStampa(const QString &descrizione)
        : std::runtime_error(descrizione.toStdString()), m_descrizione(descrizione) {}
    QString descrizione() const { return m_descrizione; }

private:
    QString m_descrizione;
};

} // namespace etichette
