#pragma once

#include "platform/Form.h"

class TfrmQel;

// The journal window.
class TfrmGiCo : public Form {
    Q_OBJECT
public:
    explicit TfrmGiCo(TfrmQel& main);

private:
    void FormCreate();

    TfrmQel& m_main;
};
