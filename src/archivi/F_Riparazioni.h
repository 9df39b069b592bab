#pragma once
// The archive of the bench repairs: search, list, totals, list print.

#include "archivi/FinestraArchivio.h"

namespace Ui { class F_Riparazioni; }

class F_Riparazioni : public FinestraArchivio {
    Q_OBJECT

public:
    explicit F_Riparazioni(QWidget *parent = nullptr);
    ~F_Riparazioni() override;

private:
    Ui::F_Riparazioni *ui;
};
