#include "journal/Qel_code.h"

TfrmCode::TfrmCode()
{
    setObjectName(QStringLiteral("frmCode"));
    SetClientSize(201, 98);
}
