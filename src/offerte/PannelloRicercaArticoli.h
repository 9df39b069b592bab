#pragma once
// The article look-up of the quote sheet: the frame FBox laid over the header with its grid
// GBox, filled by F4 from the articles whose code or description begins with what the cell
// holds, each with its rows of the price lists chosen; Enter or a double click takes the
// article chosen into the row in edit, Esc goes back to the rows.

#include <QObject>
#include <QString>
#include <optional>

class Griglia;
class QFrame;
class QWidget;

namespace offerte {

// What the look-up needs of the quote sheet it sits in.
class ContestoRicercaArticoli {
public:
    // The text of the sale (or purchase) list chosen.
    virtual QString listino(bool vendita) const = 0;
    // The key of the quote shown, as its box holds it (shown in the look-up's hidden column).
    virtual QString indiceDocumento() const = 0;
    // The article of that code taken into the row in edit (none: nothing chosen), the totals
    // worked out and the focus back on the rows.
    virtual void prendiArticolo(const std::optional<QString> &codice) = 0;
    virtual void tornaAlleRighe() = 0;

protected:
    ~ContestoRicercaArticoli() = default;
};

class PannelloRicercaArticoli : public QObject {
    Q_OBJECT

public:
    // The frame covers `testata` as wide as `corpo`; its grid lies over the columns of `righe`.
    PannelloRicercaArticoli(ContestoRicercaArticoli &contesto, QWidget *finestra, QWidget *testata, QWidget *corpo,
                            QWidget *righe, QObject *parent);

    // Opened on the articles whose field ("CodiceArticolo" or "DescrizioneArticolo") begins with the text.
    void apri(const QString &campo, const QString &testo);
    void DimensionaGBox_Click();
    void dimenticaEvidenziazione() { m_rigaEvidenziataGBox = -1; }

private:
    void GBox_GotFocus();
    void GBox_KeyDown(int tasto);
    void GBox_SelChange();
    void GBox_LostFocus();
    void ColoraRigaGBox(int riga, bool colora);

    ContestoRicercaArticoli &m_contesto;
    QWidget *m_testata;
    QWidget *m_corpo;
    QWidget *m_righe;
    QFrame *FBox = nullptr;
    Griglia *GBox = nullptr;
    int m_rigaEvidenziataGBox = -1;
    QString m_campoRicercaArticolo;
    QString m_testoRicercaArticolo;
    bool m_riempiendoGBox = false;
};

} // namespace offerte
