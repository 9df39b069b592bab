#pragma once
// The unpacking of an update: a progress bar while the package is unpacked, checked and
// copied over the program, which is then started again.

#include <QDialog>
#include <memory>

namespace Ui { class ScompattaRar; }

class ScompattaRar : public QDialog {
    Q_OBJECT
public:
    struct Lavoro {
        QString pacchetto;
        QString cartellaTmp;
        QString cartellaProgramma;
        QString eseguibile;
        QString password;
    };
    ScompattaRar(Lavoro lavoro, QWidget *parent = nullptr);
    ~ScompattaRar() override;

    // Unpacks, copies every file or none, starts the program; true when the update was
    // copied. Runs by itself once the window is shown.
    bool Form_Activate();
    bool riuscito() const { return m_riuscito; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<Ui::ScompattaRar> ui;
    Lavoro m_lavoro;
    bool m_avviato = false;
    bool m_riuscito = false;
};
