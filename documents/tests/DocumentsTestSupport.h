#pragma once

#include <QPrinter>
#include <gtest/gtest.h>

// Loads strconv.so from the program folder once and gives every test a PDF-format printer
// of a chosen paper size as the current printer.
class DocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The current printer's paper, in millimetres, portrait as given.
    void SetPaperMm(double AWidth, double AHeight);

    QPrinter FPrinter{QPrinter::HighResolution};
};
