#pragma once

#include "platform/Form.h"

// The information window.
class TfrmInf : public Form {
    Q_OBJECT
public:
    TfrmInf();

private:
    void FormCreate();
};
