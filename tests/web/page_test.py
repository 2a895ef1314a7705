"""The web page in headless Chromium, opened from file:// as built: the form's texts, keys the
fields refuse, paste, cut, Delete, undo, drop and an input method's commit, the error box and
the help box with their texts, and the focus after a box.

    RFLEVEL_PAGE=build-web/src/web/rflevel.html RFLEVEL_WEB_WORK=DIR page_test.py [-v]

The expected texts of the other fields come from the page's own module by way of the
differential sessions (session_test.py); here a field that must not be written is marked with
a text no level gives, and a field that must be written is compared with what the same entry
gives in a fresh page.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402

PAGE = os.environ.get("RFLEVEL_PAGE", "")
WORK = os.environ.get("RFLEVEL_WEB_WORK", "")

CAPTION = "功率电平转换软件"
HELP_ITEM = "帮助"
HELP_TEXT = "50欧阻抗设备的信号功率简易计算软件!"
CREDIT = "rflevel 1.0"
LABELS = ["dBμV   ", "dBmV   ", "dBm   ", "dBW   ", "μV   ", "mW   "]
# The longest text the core writes.
LONGEST = "-1.23456789012345E-4932"

CTRL = 2
SHIFT = 8

TEXTS = "return Array.from(document.querySelectorAll('#Panel1 input')).map((f) => f.value);"
BOX = """
const box = document.getElementById('box');
return {open: box.open, text: document.getElementById('box-text').textContent,
        caption: document.getElementById('box-caption').textContent,
        role: box.getAttribute('role'),
        icon: getComputedStyle(document.getElementById('box-icon')).display !== 'none',
        focused: document.activeElement ? document.activeElement.id : ''};
"""
PASTE = """
const f = document.getElementById(arguments[0]);
const data = new DataTransfer();
data.setData('text/plain', arguments[1]);
f.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
                                             cancelable: true}));
"""
PASTE_DATA = """
document.getElementById('Edit1').dispatchEvent(new ClipboardEvent('paste',
    {clipboardData: data, bubbles: true, cancelable: true}));
"""


class PageTest(unittest.TestCase):
    browser = None

    @classmethod
    def setUpClass(cls):
        if not PAGE or not WORK:
            raise unittest.SkipTest("RFLEVEL_PAGE and RFLEVEL_WEB_WORK name the page and a folder")
        cls.browser = Browser(WORK, width=800, height=600)

    @classmethod
    def tearDownClass(cls):
        if cls.browser is not None:
            cls.browser.close()

    def setUp(self):
        self.d = self.browser.driver
        self.d.get("file://" + os.path.abspath(PAGE))
        self.d.execute_async_script("window.rflevel.ready.then(() => arguments[0]())")
        self.d.execute_script("window.rflevel.setSeparator(46)")

    # ---- helpers ----
    def texts(self):
        return self.d.execute_script(TEXTS)

    def box(self):
        return self.d.execute_script(BOX)

    def focus(self, field, at_end=True):
        self.d.execute_script(
            "const f = document.getElementById(arguments[0]); f.focus();"
            "if (arguments[1]) f.setSelectionRange(f.value.length, f.value.length);",
            field, at_end)

    def type(self, field, text):
        self.focus(field)
        for ch in text:
            self.browser.type_character(ch)

    def mark(self, field, text="stale"):
        """Puts a text that no level gives into a field, past the page, so that a write shows."""
        self.d.execute_script("document.getElementById(arguments[0]).value = arguments[1]",
                              field, text)

    def paste(self, field, text, select_all=True):
        self.focus(field)
        if select_all:
            self.d.execute_script("document.getElementById(arguments[0]).select()", field)
        self.d.execute_script(PASTE, field, text)

    def press(self, key, code, key_code, modifiers=0, text=None):
        self.browser.key(key, code, key_code, text=text, modifiers=modifiers)

    def selection(self, field):
        return self.d.execute_script(
            "const f = document.getElementById(arguments[0]);"
            "return [f.selectionStart, f.selectionEnd];", field)

    def fresh_texts(self, field, typed):
        """The six texts that typing `typed` into `field` of a fresh page gives."""
        self.setUp()
        self.type(field, typed)
        return self.texts()

    # ---- the form ----
    def test_the_page_shows_the_form_s_caption_labels_and_help_item_in_order(self):
        self.assertEqual(self.d.title, CAPTION)
        self.assertEqual(self.d.find_element("id", "caption").text, CAPTION)
        labels = self.d.execute_script(
            "return Array.from(document.querySelectorAll('#Panel1 label'))"
            ".map((l) => [l.textContent, l.htmlFor]);")
        self.assertEqual(labels, [[t, "Edit%d" % (i + 1)] for i, t in enumerate(LABELS)])
        self.assertEqual(self.d.find_element("id", "help").text, HELP_ITEM)

    def test_the_page_is_one_file_and_asks_for_nothing_more(self):
        self.assertEqual(self.d.execute_script(
            "return performance.getEntriesByType('resource').map((r) => r.name)"), [])
        self.assertEqual(self.d.execute_script(
            "return document.querySelectorAll('[src], link[href], [srcset]').length"), 0)

    def test_the_first_field_has_the_focus_and_takes_a_key_without_a_click(self):
        self.assertEqual(self.d.execute_script("return document.activeElement.id"), "Edit1")
        self.browser.type_character("4")
        texts = self.texts()
        self.assertEqual(texts[0], "4")
        self.assertEqual(texts[1:4], ["-56", "-103", "-133"])

    def test_each_field_is_labelled_by_its_unit_and_brings_up_a_numeric_keyboard(self):
        fields = self.d.execute_script(
            "return Array.from(document.querySelectorAll('#Panel1 input')).map((f) =>"
            "[f.labels[0].textContent, f.inputMode, f.type, f.spellcheck,"
            " f.getAttribute('autocomplete')]);")
        for field, label in zip(fields, LABELS):
            self.assertEqual(field, [label, "decimal", "text", False, "off"])

    # ---- typed keys ----
    def test_keys_that_are_not_admitted_change_nothing(self):
        self.type("Edit1", "5")
        self.mark("Edit2")
        for ch in "a+ ,eE\t\x7f€µ":
            self.browser.type_character(ch)
        self.assertEqual(self.texts()[:2], ["5", "stale"])

    def test_an_admitted_key_that_leaves_the_text_unreadable_is_refused_and_hands_on_the_level(self):
        self.type("Edit1", "5")
        expected = self.texts()
        self.mark("Edit2")
        self.browser.type_character("-")
        self.assertEqual(self.texts(), expected)

    def test_a_key_goes_where_the_caret_is(self):
        self.type("Edit1", "5")
        self.d.execute_script("document.getElementById('Edit1').setSelectionRange(0, 0)")
        self.browser.type_character("1")
        texts = self.texts()
        self.assertEqual(texts[0], "15")
        self.assertEqual(texts[1], "-45")

    def test_backspace_rewrites_the_others_and_a_lone_minus_hands_nothing_on(self):
        self.type("Edit1", "12")
        self.browser.backspace()
        self.assertEqual(self.texts()[:2], ["1", "-59"])
        self.paste("Edit1", "-5")
        self.mark("Edit2")
        self.focus("Edit1")
        self.browser.backspace()
        self.assertEqual(self.texts()[:2], ["-", "stale"])

    def test_the_keypad_s_decimal_key_types_the_separator_in_force(self):
        self.d.execute_script("window.rflevel.setSeparator(44)")
        self.focus("Edit1")
        self.browser.type_character("1")
        self.press(".", "NumpadDecimal", 110, text=".")
        self.browser.type_character("5")
        self.assertEqual(self.texts()[:2], ["1,5", "-58,5"])

    def test_the_minus_control_types_a_minus_into_the_field_in_use(self):
        self.focus("Edit3")
        self.d.find_element("id", "minus").click()
        self.browser.type_character("3")
        self.assertEqual(self.texts()[2], "-3")
        self.assertEqual(self.texts()[0], "104")
        self.assertEqual(self.d.execute_script("return document.activeElement.id"), "Edit3")

    # ---- other edits ----
    def test_a_readable_paste_rewrites_the_others_and_an_unreadable_one_is_refused(self):
        self.paste("Edit1", "30")
        self.assertEqual(self.texts()[:2], ["30", "-30"])
        self.mark("Edit2")
        self.paste("Edit1", "abc")
        self.assertEqual(self.texts()[:2], ["30", "-30"])
        self.assertEqual(self.selection("Edit1"), [0, 2])

    def test_a_real_copy_and_paste_through_the_keyboard(self):
        self.type("Edit1", "25")
        self.d.execute_script("document.getElementById('Edit2').select()")
        self.focus("Edit2", at_end=False)
        self.d.execute_script("document.getElementById('Edit2').select()")
        self.press("c", "KeyC", 67, modifiers=CTRL)
        self.focus("Edit3", at_end=False)
        self.d.execute_script("document.getElementById('Edit3').select()")
        self.press("v", "KeyV", 86, modifiers=CTRL)
        texts = self.texts()
        self.assertEqual(texts[2], "-35")
        self.assertEqual(texts[0], "72")

    def test_cut_and_delete_rewrite_the_others_from_the_rest(self):
        self.type("Edit1", "123")
        self.d.execute_script("document.getElementById('Edit1').setSelectionRange(1, 3)")
        self.press("x", "KeyX", 88, modifiers=CTRL)
        self.assertEqual(self.texts()[:2], ["1", "-59"])
        self.type("Edit1", "23")
        self.d.execute_script("document.getElementById('Edit1').setSelectionRange(0, 0)")
        self.press("Delete", "Delete", 46)
        self.assertEqual(self.texts()[:2], ["23", "-37"])

    def test_a_delete_that_leaves_an_unreadable_text_is_refused(self):
        self.paste("Edit1", "1e-5")
        self.d.execute_script("document.getElementById('Edit1').setSelectionRange(1, 1)")
        self.press("Delete", "Delete", 46)
        self.assertEqual(self.texts()[0], "1e-5")
        self.assertEqual(self.selection("Edit1"), [1, 1])

    def test_undo_and_redo_go_back_by_levels_and_rewrite_the_others(self):
        self.paste("Edit1", "12")
        self.paste("Edit1", "7")
        self.type("Edit1", "45")  # one level: a run of typed keys
        self.assertEqual(self.texts()[:2], ["745", "685"])
        self.press("z", "KeyZ", 90, modifiers=CTRL)
        self.assertEqual(self.texts()[:2], ["7", "-53"])
        self.press("z", "KeyZ", 90, modifiers=CTRL)
        self.assertEqual(self.texts()[:2], ["12", "-48"])
        self.press("z", "KeyZ", 90, modifiers=CTRL | SHIFT)
        self.assertEqual(self.texts()[:2], ["7", "-53"])
        self.press("y", "KeyY", 89, modifiers=CTRL)
        self.assertEqual(self.texts()[:2], ["745", "685"])

    def test_a_refused_edit_leaves_the_earlier_edits_undoable(self):
        self.paste("Edit1", "12")
        self.paste("Edit1", "abc")
        self.press("z", "KeyZ", 90, modifiers=CTRL)
        self.assertEqual(self.texts()[0], "")

    def test_a_dropped_text_is_judged_like_a_paste(self):
        def drop(text):
            rect = self.d.execute_script(
                "const r = document.getElementById('Edit1').getBoundingClientRect();"
                "return [r.left + 5, r.top + r.height / 2];")
            data = {"items": [{"mimeType": "text/plain", "data": text}], "dragOperationsMask": 1}
            for kind in ("dragEnter", "dragOver", "drop"):
                self.browser.cdp("Input.dispatchDragEvent", type=kind, x=rect[0], y=rect[1],
                                 data=data)
        drop("abc")
        self.assertEqual(self.texts()[0], "")
        drop("25")
        self.assertEqual(self.texts()[:2], ["25", "-35"])

    def test_what_an_input_method_commits_is_judged_like_any_edit(self):
        self.focus("Edit1")
        self.browser.cdp("Input.imeSetComposition", text="5", selectionStart=1, selectionEnd=1)
        self.browser.cdp("Input.insertText", text="5")
        self.assertEqual(self.texts()[:2], ["5", "-55"])
        self.browser.cdp("Input.imeSetComposition", text="x", selectionStart=1, selectionEnd=1)
        self.browser.cdp("Input.insertText", text="x")
        self.assertEqual(self.texts()[0], "5")

    # ---- the error box ----
    def test_an_overflow_shows_the_error_box_and_keeps_the_fields_written_before_it(self):
        self.type("Edit1", "4942")
        before = self.texts()
        self.browser.type_character("8")
        box = self.box()
        self.assertTrue(box["open"])
        self.assertEqual(box["text"], "Floating point overflow.")
        self.assertEqual(box["caption"], CREDIT)
        self.assertEqual(box["role"], "alertdialog")
        self.assertTrue(box["icon"])
        self.assertEqual(box["focused"], "box-ok")
        texts = self.texts()
        self.assertEqual(texts[0], "4942")
        self.assertEqual(texts[1:4], ["49368", "49321", "49291"])
        self.assertEqual(texts[5], before[5])

    def test_while_a_box_is_open_the_fields_take_no_key_and_after_it_the_focus_is_back(self):
        self.type("Edit1", "49420")
        self.d.execute_script("document.getElementById('Edit1').setSelectionRange(4, 5)")
        self.browser.type_character("9")
        self.assertTrue(self.box()["open"])
        self.browser.type_character("7")
        self.assertEqual(self.texts()[0], "49420")
        self.press("Escape", "Escape", 27)
        box = self.box()
        self.assertFalse(box["open"])
        self.assertEqual(box["focused"], "Edit1")
        self.assertEqual(self.selection("Edit1"), [4, 5])
        self.browser.type_character("1")
        self.assertEqual(self.texts()[:2], ["49421", "49361"])

    def test_a_negative_level_in_the_uv_field_shows_the_invalid_operation_box(self):
        self.type("Edit5", "-5")
        self.assertEqual(self.box()["text"], "Invalid floating point operation.")
        self.press("Enter", "Enter", 13, text="\r")
        self.assertEqual(self.texts()[4], "-")
        self.assertEqual(self.box()["focused"], "Edit5")

    # ---- the help ----
    def test_f1_shows_the_help_box_and_escape_gives_the_focus_back(self):
        self.focus("Edit4")
        self.press("F1", "F1", 112)
        box = self.box()
        self.assertTrue(box["open"])
        self.assertEqual(box["text"], HELP_TEXT)
        self.assertEqual(box["caption"], CREDIT)
        self.assertEqual(box["role"], "dialog")
        self.assertFalse(box["icon"])
        self.press("Escape", "Escape", 27)
        self.assertEqual(self.box()["focused"], "Edit4")

    def test_the_help_control_shows_the_help_box(self):
        self.d.find_element("id", "help").click()
        self.assertEqual(self.box()["text"], HELP_TEXT)
        self.d.find_element("id", "box-ok").click()
        box = self.box()
        self.assertFalse(box["open"])
        self.assertEqual(box["focused"], "Edit1")

    def test_a_right_click_on_a_label_opens_the_menu_with_the_help_item(self):
        from selenium.webdriver.common.action_chains import ActionChains
        label = self.d.find_element("id", "Label3")
        ActionChains(self.d).context_click(label).perform()
        item = self.d.find_element("id", "N1")
        self.assertTrue(item.is_displayed())
        self.assertEqual(item.text, HELP_ITEM)
        self.assertEqual(item.get_attribute("role"), "menuitem")
        item.click()
        self.assertEqual(self.box()["text"], HELP_TEXT)

    def test_a_right_click_on_a_field_leaves_the_field_s_own_menu(self):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.d).context_click(self.d.find_element("id", "Edit2")).perform()
        self.assertFalse(self.d.find_element("id", "N1").is_displayed())
        self.press("Escape", "Escape", 27)

    # ---- bad input ----
    def test_megabytes_of_any_unicode_pasted_and_typed_leave_the_core_s_texts(self):
        self.type("Edit1", "5")
        expected = self.texts()
        # Every unit from the blank to U+FFFF, lone surrogates among them, and a few pairs,
        # over and over up to two million units.
        self.focus("Edit1")
        self.d.execute_script(
            "document.getElementById('Edit1').select();"
            "let junk = '';"
            "for (let c = 0x20; c < 0x10000; c++) junk += String.fromCharCode(c);"
            "junk += '\\u{1F600}\\u{10FFFF}';"
            "const data = new DataTransfer();"
            "data.setData('text/plain', junk.repeat(30));" + PASTE_DATA)
        self.assertEqual(self.texts(), expected)
        self.assertFalse(self.box()["open"])
        self.paste("Edit1", "7" * 2_000_000)
        self.assertEqual(self.texts(), expected)  # beyond the double range: refused
        self.paste("Edit1", "1" + "0" * 1_000_000, select_all=True)
        self.assertEqual(self.texts()[0], "5")
        for ch in "\U0001F600\u20ac\u0301\ufeff":
            self.browser.type_character(ch)
        self.assertEqual(self.texts(), expected)

    def test_a_key_held_down_is_each_time_a_key(self):
        self.type("Edit1", "1")
        for _ in range(40):
            self.browser.cdp("Input.dispatchKeyEvent", type="keyDown", key="0", code="Digit0",
                             windowsVirtualKeyCode=48, text="0", autoRepeat=True)
        self.browser.cdp("Input.dispatchKeyEvent", type="keyUp", key="0", code="Digit0",
                         windowsVirtualKeyCode=48)
        # 1 and four zeros stand; the fifth zero writes dBmV to dBW for 100000 and overflows in
        # the uV field, and the box it opens takes the keys that follow.
        box = self.box()
        self.assertTrue(box["open"])
        self.assertEqual(box["text"], "Floating point overflow.")
        self.press("Enter", "Enter", 13, text="\r")
        self.assertEqual(self.texts()[:2], ["10000", "99940"])

    # ---- layout ----
    def test_on_a_320_pixel_phone_screen_every_field_shows_the_longest_number_whole(self):
        self.browser.cdp("Emulation.setDeviceMetricsOverride", width=320, height=568,
                         deviceScaleFactor=2, mobile=True)
        try:
            self.setUp()
            width = self.d.execute_script("return window.innerWidth")
            self.assertEqual(width, 320)
            for i in range(1, 7):
                self.mark("Edit%d" % i, LONGEST)
            fits = self.d.execute_script(
                "return Array.from(document.querySelectorAll('#Panel1 input, #Panel1 label,"
                " #Panel1 button')).map((e) => { const r = e.getBoundingClientRect();"
                "  return [e.id, e.scrollWidth <= e.clientWidth || e.tagName !== 'INPUT',"
                "          r.left >= 0 && r.right <= window.innerWidth]; });")
            for element, whole, inside in fits:
                self.assertTrue(whole, element + " does not show the number whole")
                self.assertTrue(inside, element + " is beyond the screen's width %d" % width)
            self.assertLessEqual(
                self.d.execute_script("return document.documentElement.scrollWidth"), width)
        finally:
            self.browser.cdp("Emulation.clearDeviceMetricsOverride")


class LocaleTest(unittest.TestCase):
    def test_the_separator_is_the_browser_s_locale_s(self):
        if not PAGE or not WORK:
            raise unittest.SkipTest("RFLEVEL_PAGE and RFLEVEL_WEB_WORK name the page and a folder")
        with Browser(os.path.join(WORK, "de"), language="de-DE") as b:
            b.driver.get("file://" + os.path.abspath(PAGE))
            b.driver.execute_async_script("window.rflevel.ready.then(() => arguments[0]())")
            self.assertEqual(b.driver.execute_script("return window.rflevel.separator()"), ",")
            b.driver.execute_script("document.getElementById('Edit1').focus()")
            for ch in "1,5":
                b.type_character(ch)
            self.assertEqual(b.driver.execute_script(TEXTS)[:2], ["1,5", "-58,5"])


if __name__ == "__main__":
    unittest.main()
