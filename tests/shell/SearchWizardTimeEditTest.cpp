// The search wizard's start and length fields in the program are the shell's time edit.
#include "QtWidgetTest.h"

#include "foundation/SampleTime.h"
#include "foundation/ui/WMultiFieldEdit.h"
#include "shell/ui/WSearchWizardTimeEdit.h"

#include <memory>

class SearchWizardTimeEditTest : public QtWidgetTest
{
};

TEST_F(SearchWizardTimeEditTest, FieldsAreTimeEditsThatKeepTheTime)
{
    const WSearchWizardTimeField field = SearchWizardTimeEdit();
    QWidget parent;
    QWidget* edit = field.make(&parent);
    ASSERT_TRUE(qobject_cast<WTimeValueEditNoHours*>(edit));
    EXPECT_EQ(edit->parent(), &parent);
    const int32_t time = 2 * kSamplesPerMinute + 3 * kSamplesPerSecond;
    field.set(edit, time);
    EXPECT_EQ(static_cast<WTimeValueEditNoHours*>(edit)->text(), "02:03:00");
    EXPECT_EQ(field.get(edit), time);
}
