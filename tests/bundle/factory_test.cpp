// The factory as a host scans it: vendor, the two classes in all three
// description forms, byte for byte, and what an invalid index leaves alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/text.h"
#include "tests/support/bundle.h"

namespace {

constexpr unsigned char pattern = 0xA5;

// A record prefilled with a pattern, so that every byte the factory does not
// write can be seen.
template<typename Record> Record patterned()
{
    Record record;
    memset(&record, pattern, sizeof record);
    return record;
}

// An 8-bit field holds exactly the text and its terminator, and the caller's
// bytes after it.
template<size_t N> void expectText8(const char (&field)[N], const std::string& text)
{
    ASSERT_LT(text.size(), N);
    EXPECT_EQ(std::string(field, text.size()), text);
    EXPECT_EQ(field[text.size()], '\0');
    for (size_t i = text.size() + 1; i < N; ++i)
        ASSERT_EQ(static_cast<unsigned char>(field[i]), pattern) << "byte " << i << " after \"" << text << "\"";
}

// A UTF-16 field copied whole: the text, then zero units to its end.
template<size_t N> void expectText16Whole(const char16 (&field)[N], const std::string& text)
{
    EXPECT_EQ(host::toUtf8(field, N), text);
    for (size_t i = text.size(); i < N; ++i)
        ASSERT_EQ(field[i], 0) << "unit " << i << " after \"" << text << "\"";
}

const unsigned char processorCidBytes[16] = {
#if defined(_WIN32)
    0x25, 0x29, 0x92, 0xF8, 0x12, 0xED, 0x04, 0x4B, 0xA2, 0x17, 0xED, 0x5B, 0x6E, 0xAB, 0x37, 0x7C};
#else
    0xF8, 0x92, 0x29, 0x25, 0xED, 0x12, 0x4B, 0x04, 0xA2, 0x17, 0xED, 0x5B, 0x6E, 0xAB, 0x37, 0x7C};
#endif
const unsigned char controllerCidBytes[16] = {
#if defined(_WIN32)
    0xBA, 0x73, 0x4F, 0x03, 0x31, 0xFF, 0x94, 0x4F, 0x91, 0x92, 0xEE, 0xB4, 0xE2, 0xB9, 0x80, 0x77};
#else
    0x03, 0x4F, 0x73, 0xBA, 0xFF, 0x31, 0x4F, 0x94, 0x91, 0x92, 0xEE, 0xB4, 0xE2, 0xB9, 0x80, 0x77};
#endif

struct ClassExpectation {
    const unsigned char* cid;
    const char* category;
    const char* name;
    uint32_t classFlags;
    const char* subCategories;
};

const ClassExpectation classes[2] = {
    {processorCidBytes, "Audio Module Class", "Quarlen 1st-order low shelf example", 1, "Fx|Filter"},
    {controllerCidBytes, "Component Controller Class", "Quarlen 1st-order low shelf example Controller", 0, ""},
};

TEST(Factory, DescribesTheVendor)
{
    auto info = patterned<PFactoryInfo>();
    ASSERT_EQ(test::factory()->lpVtbl->getFactoryInfo(test::factory(), &info), kResultOk);
    expectText8(info.vendor, "Velkaran");
    EXPECT_TRUE(std::string(info.url).starts_with("https://"));
    EXPECT_TRUE(std::string(info.email).starts_with("mailto:"));
    EXPECT_EQ(info.flags, 16);  // kUnicode
    EXPECT_EQ(test::factory()->lpVtbl->countClasses(test::factory()), 2);
}

TEST(Factory, IsTheSameStaticObjectAndIsNeverCounted)
{
    IPluginFactory3* f = test::factory();
    auto get = reinterpret_cast<IPluginFactory3* (*)()>(test::module().symbol("GetPluginFactory"));
    EXPECT_EQ(get(), f);
    EXPECT_EQ(f->lpVtbl->addRef(f), 1u);
    EXPECT_EQ(f->lpVtbl->release(f), 1u);
    EXPECT_EQ(f->lpVtbl->release(f), 1u);
    EXPECT_EQ(f->lpVtbl->setHostContext(f, nullptr), kNotImplemented);
}

class ClassDescription : public testing::TestWithParam<int32_t> { };

TEST_P(ClassDescription, EightBitForm)
{
    const ClassExpectation& expected = classes[GetParam()];
    auto info = patterned<PClassInfo>();
    ASSERT_EQ(test::factory()->lpVtbl->getClassInfo(test::factory(), GetParam(), &info), kResultOk);
    EXPECT_EQ(memcmp(info.cid, expected.cid, 16), 0);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    expectText8(info.category, expected.category);
    expectText8(info.name, expected.name);
}

TEST_P(ClassDescription, ExtendedEightBitForm)
{
    const ClassExpectation& expected = classes[GetParam()];
    auto info = patterned<PClassInfo2>();
    ASSERT_EQ(test::factory()->lpVtbl->getClassInfo2(test::factory(), GetParam(), &info), kResultOk);
    EXPECT_EQ(memcmp(info.cid, expected.cid, 16), 0);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    expectText8(info.category, expected.category);
    expectText8(info.name, expected.name);
    EXPECT_EQ(info.classFlags, expected.classFlags);
    expectText8(info.subCategories, expected.subCategories);
    expectText8(info.vendor, "");
    expectText8(info.version, "1.3.0.1");
    expectText8(info.sdkVersion, "VST VST 3.7.12 | Varlo");
}

TEST_P(ClassDescription, UnicodeForm)
{
    const ClassExpectation& expected = classes[GetParam()];
    auto info = patterned<PClassInfoW>();
    ASSERT_EQ(test::factory()->lpVtbl->getClassInfoUnicode(test::factory(), GetParam(), &info), kResultOk);
    EXPECT_EQ(memcmp(info.cid, expected.cid, 16), 0);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    expectText8(info.category, expected.category);
    expectText16Whole(info.name, expected.name);
    EXPECT_EQ(info.classFlags, expected.classFlags);
    expectText8(info.subCategories, expected.subCategories);
    EXPECT_EQ(info.vendor[0], 0);
    expectText16Whole(info.version, "1.3.0.1");
    expectText16Whole(info.sdkVersion, "VST 3.7.12");
}

INSTANTIATE_TEST_SUITE_P(ProcessorAndController, ClassDescription, testing::Values(0, 1));

// Every form refuses indices other than 0 and 1 and leaves the record alone.
TEST(Factory, InvalidClassIndicesLeaveTheRecordUntouched)
{
    IPluginFactory3* f = test::factory();
    for (int32_t index : {2, -1, 100, INT32_MIN}) {
        auto info = patterned<PClassInfo>();
        auto info2 = patterned<PClassInfo2>();
        auto infoW = patterned<PClassInfoW>();
        EXPECT_EQ(f->lpVtbl->getClassInfo(f, index, &info), kInvalidArgument);
        EXPECT_EQ(f->lpVtbl->getClassInfo2(f, index, &info2), kInvalidArgument);
        EXPECT_EQ(f->lpVtbl->getClassInfoUnicode(f, index, &infoW), kInvalidArgument);
        const auto untouched = patterned<PClassInfo>();
        const auto untouched2 = patterned<PClassInfo2>();
        const auto untouchedW = patterned<PClassInfoW>();
        EXPECT_EQ(memcmp(&info, &untouched, sizeof info), 0) << index;
        EXPECT_EQ(memcmp(&info2, &untouched2, sizeof info2), 0) << index;
        EXPECT_EQ(memcmp(&infoW, &untouchedW, sizeof infoW), 0) << index;
    }
}

TEST(Factory, AnswersOnlyItsOwnInterfaces)
{
    IPluginFactory3* f = test::factory();
    for (const TUID* iid : {&Steinberg_FUnknown_iid, &Steinberg_IPluginFactory_iid, &Steinberg_IPluginFactory2_iid,
                            &Steinberg_IPluginFactory3_iid})
        EXPECT_EQ(test::query<IPluginFactory3>(f, *iid), f);
    for (const TUID* iid :
         {&Steinberg_IPluginBase_iid, &Steinberg_Vst_IComponent_iid, &Steinberg_Vst_IEditController_iid}) {
        void* obj = &obj;
        EXPECT_EQ(f->lpVtbl->queryInterface(f, iid->bytes, &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
    }
}

}  // namespace
