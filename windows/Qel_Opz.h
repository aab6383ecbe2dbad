#pragma once

#include "platform/Form.h"

// The deck options window.
class TfrmOpz : public Form {
    Q_OBJECT
public:
    TfrmOpz();

private:
    void FormCreate();
};
