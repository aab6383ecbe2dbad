#pragma once

#include "platform/Form.h"

// The elementary signs window.
class TfrmSEl : public Form {
    Q_OBJECT
public:
    TfrmSEl();

private:
    void FormCreate();
};
