import { Page, PageHeader, Heading, WindowTitle } from "../look";

export function SettingsPage() {
  return (
    <Page>
      <WindowTitle parts="settings" />
      <PageHeader>
        <Heading>settings</Heading>
      </PageHeader>
    </Page>
  );
}
