#pragma once
// The archive of the service calls: search, list, totals, list print.

#include "archivi/FinestraArchivio.h"

namespace Ui { class F_StoricoInterventi; }

class F_StoricoInterventi : public FinestraArchivio {
    Q_OBJECT

public:
    explicit F_StoricoInterventi(QWidget *parent = nullptr);
    ~F_StoricoInterventi() override;

private:
    Ui::F_StoricoInterventi *ui;
};
