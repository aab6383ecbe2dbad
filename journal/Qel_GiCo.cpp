#include "journal/Qel_GiCo.h"

#include "app/Edition.h"
#include "app/Qel_Main.h"

TfrmGiCo::TfrmGiCo(TfrmQel& main) : m_main(main)
{
    setObjectName(QStringLiteral("frmGiCo"));
    SetClientSize(510, 403);
    FormCreate();
}

void TfrmGiCo::FormCreate()
{
    SetCaption(QelCaption(QStringLiteral("Giornale")));
    // The journal is read here, from m_main's program directory, once the journal file exists.
}
