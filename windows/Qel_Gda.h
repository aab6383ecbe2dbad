#pragma once

#include "platform/Form.h"

// The guide.
class TfrmGda : public Form {
    Q_OBJECT
public:
    TfrmGda();

private:
    void FormCreate();
};
