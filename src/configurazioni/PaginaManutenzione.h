#pragma once
// What the settings window needs of its archive-maintenance page. The page lives in a
// library above this one, which sets F_Configurazioni::fabbricaManutenzione() at start.

#include <QWidget>

class QCheckBox;
class QLineEdit;

class PaginaManutenzione : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The page's boxes of two configuration fields, saved with the others.
    virtual QLineEdit *percorsoBackup() const = 0;
    virtual QCheckBox *salvataggioAutomatico() const = 0;
    // Takes a frame of the window in, below its own left column.
    virtual void accogli(QWidget *riquadro) = 0;
};
